#include "media/zip_extract.h"

// Filled in when the ZIP extraction is built.
std::string ZipMemberExt;
std::vector<uint8_t> ZipSnapBuffer;
uint32_t ZipSnapSize = 0;
uint32_t ZipSnapReadPos = 0;
