// The bytes of a page file as a save writes them, and writing them over an existing file.
#pragma once
#include "winapi.h"

#define PAGE_HEADER_BYTES 1078  // file header, info header and the 256-entry colour table

// A page file's bytes: the headers, then the W x H pixels.
struct PAGEIMAGE {
  const BYTE *header;  // PAGE_HEADER_BYTES
  const BYTE *pixels;
  DWORD pixelBytes;
};

// FNV-1a, carried on over several blocks from CHECKSUM_START.
#define CHECKSUM_START 2166136261u
DWORD Checksum(DWORD sum, const BYTE *bytes, DWORD count);
// The checksum of the page's bytes as its file holds them.
DWORD PageImageSum(const PAGEIMAGE &page);

// Writes `count` bytes at the file's current position; false unless all were written.
bool WriteAll(HANDLE hFile, const void *bytes, DWORD count);
// Writes the page at the file's current position.
bool WritePageImage(HANDLE hFile, const PAGEIMAGE &page);

enum OVERWRITE { OVERWRITE_DONE, OVERWRITE_UNDONE, OVERWRITE_TORN };
// Makes the open file hold exactly the page, flushed to the disk. When that fails, the old
// bytes, kept in memory, are put back (OVERWRITE_UNDONE) if they can be (else
// OVERWRITE_TORN); the error of the failure is then in *pdwError. With bJournal (a journal
// holds the page) a file left torn, by this or by a crash during it, does not load as a page:
// its first bytes are written last.
OVERWRITE OverwriteWithPage(HANDLE hFile, const PAGEIMAGE &page, bool bJournal, DWORD *pdwError);
