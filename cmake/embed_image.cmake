# Turns the built sender into a C++ source that holds it as a byte array:
#   cmake -DINPUT=<executable> -DOUTPUT=<source> -P embed_image.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
# Two hex digits per byte, 16 bytes per line (CMake's regular expressions have no counted repeats).
string(REPEAT "[0-9a-f][0-9a-f]" 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
    "// Generated from the error-report sender by embed_image.cmake; do not edit.\n"
    "#include <cstddef>\n\n"
    "extern const unsigned char send_error_report_image[] = {\n${bytes}\n};\n"
    "extern const std::size_t send_error_report_image_size = ${size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
