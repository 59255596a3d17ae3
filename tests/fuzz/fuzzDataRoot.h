// A data folder of its own for a fuzz process, and the write of one input as a document in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Creates the folder (a dataTestRoot: xml/ and xml/standings/) on the first call and points the data path at it.
const std::string& fuzzDataRoot();
// Writes the bytes to <data root>/<relative>.
void fuzzWrite(const std::string& relative, const uint8_t* data, size_t size);
