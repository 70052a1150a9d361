# Every dependency is a Debian package found here; nothing is downloaded at build time.
find_package(Threads REQUIRED)

if(EMSCRIPTEN)
  # Header-only libraries (and stb, whose implementation the web build compiles itself)
  # come through a folder of links made by scripts/web.
  set(PIZZERIA_WEB_INCLUDE "" CACHE PATH "Folder of links to header-only libraries for em++")
  add_library(glm::glm INTERFACE IMPORTED)
  target_include_directories(glm::glm INTERFACE "${PIZZERIA_WEB_INCLUDE}")
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${PIZZERIA_WEB_INCLUDE}")
else()
  find_package(glm REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(SQLite3 REQUIRED)
endif()

if(NOT PIZZERIA_ENGINE_ONLY AND NOT EMSCRIPTEN)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
