#pragma once
// Fixed-width types with the sizes the exported interfaces were designed with, so that records
// and signatures keep their layout. Nothing else of Windows is emulated.
#include <cstdint>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t BOOL;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef char16_t WCHAR;
// A window is named by its native id: on X11 the window's XID, as QWidget::winId() gives it.
typedef uintptr_t HWND;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Callbacks crossing library boundaries were declared with the callee-cleans convention; on this
// platform there is a single calling convention, so the marker only documents the contract.
#ifndef CALLBACK
#define CALLBACK
#endif

#define TARSEL_EXPORT __attribute__((visibility("default")))

static_assert(sizeof(DWORD) == 4 && sizeof(BOOL) == 4 && sizeof(WCHAR) == 2, "fixed record layout");
