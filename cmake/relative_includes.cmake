# Refuses an include under src/ written with a "../" part: the compiler finds such a header beside
# the including file, before the layers' stand-ins are looked at, so it would pass the layers
# unseen. Every include names its header from src/ ("installer/Installer.h").
#   cmake -DSOURCE_DIR=<checkout> [-DSTAMP=<file written when none is found>] -P relative_includes.cmake
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp)
set(found "")
foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?\\.\\./")
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
    foreach(line ${lines})
        string(APPEND found "\n  ${relative}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Includes written with ../ pass the layers' stand-ins unseen; name the header from src/:${found}")
endif()
if(STAMP)
    file(WRITE ${STAMP} "")
endif()
