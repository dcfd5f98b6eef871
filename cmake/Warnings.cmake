add_library(bastion_warnings INTERFACE)
target_compile_options(bastion_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports false "maybe uninitialized" warnings inside std::variant at -O2.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(bastion_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
if(BASTION_WERROR)
  target_compile_options(bastion_warnings INTERFACE -Werror)
endif()

if(BASTION_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(BASTION_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(BASTION_FUZZ)
  # Undefined behaviour stops the input like a crash, or the fuzzer would pass over it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
