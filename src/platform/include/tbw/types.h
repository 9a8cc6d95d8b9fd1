// Basic types of the Windows API, with the sizes the API gives them.
#pragma once
#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define FAR
#define NEAR
#define CONST const

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int BOOL;
typedef char CHAR;
typedef char16_t WCHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef void VOID;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef UINT MMRESULT;
typedef int HFILE;
typedef size_t SIZE_T;

typedef CHAR *LPSTR;
typedef const CHAR *LPCSTR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef BYTE *LPBYTE;
typedef DWORD *LPDWORD;
typedef LONG *LPLONG;
typedef BOOL *LPBOOL;
typedef WORD *LPWORD;

typedef void *HANDLE;
#define TBW_DECLARE_HANDLE(name) \
  struct name##__ {              \
    int unused;                  \
  };                             \
  typedef struct name##__ *name
TBW_DECLARE_HANDLE(HWND);
TBW_DECLARE_HANDLE(HINSTANCE);
TBW_DECLARE_HANDLE(HDC);
TBW_DECLARE_HANDLE(HBITMAP);
TBW_DECLARE_HANDLE(HBRUSH);
TBW_DECLARE_HANDLE(HPEN);
TBW_DECLARE_HANDLE(HFONT);
TBW_DECLARE_HANDLE(HRGN);
TBW_DECLARE_HANDLE(HICON);
TBW_DECLARE_HANDLE(HMENU);
TBW_DECLARE_HANDLE(HRSRC);
TBW_DECLARE_HANDLE(HMIDIOUT);
TBW_DECLARE_HANDLE(HPALETTE);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef void *HGDIOBJ;
typedef HMIDIOUT *LPHMIDIOUT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Halves of 16- and 32-bit values, whatever the argument's type (handles and lParams too).
#define LOWORD(v) ((WORD)(0xFFFFu & (DWORD_PTR)(v)))
#define HIWORD(v) ((WORD)(0xFFFFu & ((DWORD_PTR)(v) >> 16)))
#define LOBYTE(v) ((BYTE)(0xFFu & (DWORD_PTR)(v)))
#define HIBYTE(v) ((BYTE)(0xFFu & ((DWORD_PTR)(v) >> 8)))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
// Message parameters carry the two words zero-extended, as on 32-bit Windows.
#define TBW_WORDS(lo, hi) ((DWORD)(WORD)(lo) | ((DWORD)(WORD)(hi) << 16))
#define MAKEWPARAM(lo, hi) ((WPARAM)TBW_WORDS(lo, hi))
#define MAKELPARAM(lo, hi) ((LPARAM)TBW_WORDS(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)TBW_WORDS(lo, hi))

#define SUCCEEDED(result) ((HRESULT)(result) >= 0)
#define FAILED(result) ((HRESULT)(result) < 0)
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005L)

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT *LPCRECT;

typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
