# Precompiled headers: the standard library, glm and the engine headers that nearly every file
# reads, parsed once per library and once for all test programs instead of once per file.
# Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without them, which shows a file
# that leans on a header it does not include itself.
include_guard(GLOBAL)

set(BASTION_STD_PCH_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>)

# Every library of the game and its engine: whatever libraries src/ is made of, and however it
# splits them, they all sit on platform/core, so nothing above the core goes in here.
function(bastion_precompile_library_headers directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$" AND NOT target STREQUAL "bastion_heap_settings")
      target_precompile_headers(${target} PRIVATE ${BASTION_STD_PCH_HEADERS}
        "${PROJECT_SOURCE_DIR}/src/platform/core/Math.h")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    bastion_precompile_library_headers(${subdirectory})
  endforeach()
endfunction()

# The test programs: GoogleTest and the world fixture with the scene it brings, besides the above.
function(bastion_precompile_test_headers target)
  target_precompile_headers(${target} PRIVATE ${BASTION_STD_PCH_HEADERS} <filesystem> <gtest/gtest.h>
    "${PROJECT_SOURCE_DIR}/src/platform/core/Math.h"
    "${PROJECT_SOURCE_DIR}/tests/support/TempFolder.h"
    "${PROJECT_SOURCE_DIR}/tests/support/WorldFixture.h")
endfunction()
