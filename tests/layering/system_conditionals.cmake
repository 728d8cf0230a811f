# cmake -DROOT=<source tree> -P system_conditionals.cmake
#
# Fails when a preprocessor condition on the system (_WIN32, __EMSCRIPTEN__, __linux__, ...)
# stands outside a system's own folder: the choice of system is CMake's alone, and what differs
# between systems lives in src/platform/posix/, win32/ and browser/ (and for the tests in the
# same folders of tests/platform/ and tests/support/). Each such line is named with its file.
set(system_macros
    _WIN32 _WIN64 WIN32 __WIN32__ __MINGW32__ __MINGW64__ _MSC_VER __CYGWIN__ __EMSCRIPTEN__
    EMSCRIPTEN __linux__ __linux __gnu_linux__ __APPLE__ __MACH__ __unix__ __unix __FreeBSD__
    __NetBSD__ __OpenBSD__ __DragonFly__ __sun __ANDROID__ __wasm__ __wasm32__ _POSIX_VERSION)
list(JOIN system_macros "|" alternatives)
set(word "A-Za-z0-9_")
set(condition "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif|elifdef|elifndef)([^${word}]|[^${word}].*[^${word}])(${alternatives})([^${word}]|$)")

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/src/* ${ROOT}/tools/* ${ROOT}/web/*
     ${ROOT}/bench/* ${ROOT}/fuzz/* ${ROOT}/tests/*)
list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp|h|hpp|in)$")
# A system's folder: src/platform/<system>/, and in the tests tests/platform/<system>/ and the
# helpers of tests/support/<system>/.
list(FILTER sources EXCLUDE REGEX "^(src/platform|tests/platform|tests/support)/(posix|win32|browser)/")
set(found)
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} lines REGEX "${condition}")
  foreach(line IN LISTS lines)
    list(APPEND found "${source}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "a condition on the system outside a system's folder:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "no condition on the system in ${count} files outside the systems' folders")
