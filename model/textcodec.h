// Text of the files the program reads: UTF-8 when the bytes are valid UTF-8,
// else the 8-bit code page the file's older writers used.
#pragma once

#include <cstddef>

#include <wx/string.h>

enum class LegacyCodePage
{
    Windows1251,  // task files of the earlier Windows edition
    Dos866        // data files of the DOS edition
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(const char* data, size_t size);

// The whole file as text. A UTF-8 byte-order mark at the start is dropped;
// the rest is read as UTF-8 when all of it is valid, else as the code page.
// Every byte sequence gives text that can be written back as UTF-8.
wxString DecodeFileText(const char* data, size_t size, LegacyCodePage fallback);
