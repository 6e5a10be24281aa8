# Writes a C++ source that holds a file's bytes as an array: cmake -DINPUT=FILE -DOUTPUT=SOURCE
# -DNAME=SYMBOL -DHEADER=HEADER -P embed_file.cmake. The array and its size are declared in
# HEADER as `extern const uint8_t NAME[]` and `extern const size_t NAMESize`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes, so that the source stays readable.
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.new "// Made by embed_file.cmake from ${INPUT}; do not edit.
#include \"${HEADER}\"

const uint8_t ${NAME}[] = {
    ${bytes}
};
const size_t ${NAME}Size = ${size};
")
# Only a changed file is replaced, so that an unchanged icon rebuilds nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
