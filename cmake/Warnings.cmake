# Every project target gets the same warning set through this one interface target.
add_library(pizzeria_warnings INTERFACE)
target_compile_options(pizzeria_warnings INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports -Wrestrict on plain std::string concatenation inside libstdc++ once
  # inlined at -O2 and above (GCC bug 105329); it is a false positive in the library's code.
  target_compile_options(pizzeria_warnings INTERFACE -Wno-restrict)
endif()
if(PIZZERIA_WERROR)
  target_compile_options(pizzeria_warnings INTERFACE -Werror)
endif()
if(EMSCRIPTEN)
  # clang 14 warns that it will drop the experimental coroutine header we must use there,
  # and glm's half-float code trips a C++20 volatile deprecation inside the library itself.
  target_compile_options(pizzeria_warnings INTERFACE
    -Wno-deprecated-experimental-coroutine -Wno-deprecated-volatile)
endif()

if(PIZZERIA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
