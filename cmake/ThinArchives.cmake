# Static libraries as thin archives: the archive lists the paths of its objects instead of
# holding copies of them. Building the library after a change is then a matter of milliseconds
# rather than rewriting hundreds of megabytes of debug objects, and the build folder holds each
# object once. The libraries are only ever linked from the build folder.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()
