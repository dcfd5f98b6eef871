# Every library comes from the system's packages (scripts/bootstrap installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
if(BASTION_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(BASTION_BENCHMARKS)
  find_package(benchmark CONFIG REQUIRED)
endif()

# Physics: Bullet's own CMake config is broken on this platform; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Navigation: Recast/Detour ships neither CMake config nor pkg-config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(part Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${part}_LIBRARY ${part} REQUIRED)
  add_library(Recast::${part} UNKNOWN IMPORTED)
  set_target_properties(Recast::${part} PROPERTIES IMPORTED_LOCATION ${RECAST_${part}_LIBRARY}
                                                   INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()
set_property(TARGET Recast::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
set_property(TARGET Recast::DetourTileCache APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)

# Window, drawing, fonts and screenshots.
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The developer inspector's drawing: a static library with its SDL2 and OpenGL 3 backends built
# in; its pkg-config file does not name SDL2, so it is linked before SDL2.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# Sound output (OpenAL Soft).
find_package(OpenAL REQUIRED)

# The heap the programs run on; the sanitizers bring their own.
if(NOT BASTION_SANITIZE AND NOT BASTION_FUZZ AND NOT BASTION_TSAN)
  set(BASTION_OWN_HEAP ON)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
endif()

# Password hashing (Argon2id).
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
