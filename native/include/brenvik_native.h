/* brenvik_native: the few hardware facts the program cannot get through
 * PowerShell or CIM, behind a plain C interface.
 *
 * Conventions of every export:
 * - the caller owns every buffer and out-parameter; the library writes into
 *   them only during the call and keeps no pointer afterwards;
 * - nothing throws across this interface and nothing shows a message: every
 *   failure is a result code;
 * - an optional last-error out-parameter is set to 0 at the start of the call
 *   and receives the Windows error of the step that failed.
 *
 * Result codes of the two PawnIO families (CpuTemp*, DellFan*):
 *   0 success (also for an open call when already open), 1 driver missing,
 *   2 access denied, 3 module rejected, 4 unsupported, 5 read failed,
 *   6 not open, 7 bad arguments.
 * Result codes of NvmeReadHealthLog:
 *   0 page read, 1 bad arguments, 2 access denied, 3 no such disk,
 *   4 not an NVMe disk, 5 request not supported, 6 read failed.
 * The NetOverlay functions answer 1 for yes and 0 for no; their texts are
 * NUL-terminated UTF-16, copied (cut to fit) before the call returns.
 */
#ifndef BRENVIK_NATIVE_H
#define BRENVIK_NATIVE_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One interface's byte counters, 32 bytes, as ReadNetInterfaceCounters fills them. */
typedef struct NetInterfaceCounters {
    uint64_t interfaceLuid;
    uint64_t bytesReceived;
    uint64_t bytesSent;
    uint32_t interfaceType; /* IANA type: 6 Ethernet, 71 IEEE 802.11, ... */
    uint32_t reserved;      /* always 0 */
} NetInterfaceCounters;

/* CPUID */
void GetCpuBrandStringRaw(char* destination, int32_t size);
int32_t IsHypervisorPresentRaw(void);

/* CPU temperature through PawnIO and the IntelMSR module */
int32_t CpuTempIsSupportedCpu(void);
int32_t CpuTempOpen(const uint8_t* module, int32_t size, int32_t* lastError);
int32_t CpuTempRead(double* package, double* core, int32_t* tjMax);
void CpuTempClose(void);

/* Dell fans through PawnIO and the DellSMM module */
int32_t DellFanOpen(const uint8_t* module, int32_t size, int32_t* lastError);
int32_t DellFanQuery(int32_t kind, int32_t fan, int32_t state, int32_t* value);
void DellFanClose(void);

/* NVMe SMART / health information log of \\.\PhysicalDrive<disk> */
int32_t NvmeReadHealthLog(int32_t disk, uint8_t* buffer, int32_t size, int32_t* lastError);

/* Byte counters of the physical interfaces that are up; the count written, or -1 */
int32_t ReadNetInterfaceCounters(NetInterfaceCounters* records, int32_t capacity);

/* The floating network meter: a window on a thread of its own. Colours are
 * ARGB; rates are in any unit, the same for both series. */
int32_t NetOverlayShow(int32_t hasPosition, int32_t x, int32_t y, int32_t opacity, uint32_t downloadColor,
    uint32_t uploadColor, uint32_t backgroundColor, uint32_t textColor, uint32_t dimTextColor);
void NetOverlayHide(void);
void NetOverlayUpdate(const char16_t* downloadText, const char16_t* uploadText, const char16_t* statusText,
    double downloadRate, double uploadRate, int32_t pushSample);
/* The NET_OVERLAY_* bits set since the last call, which clears them. */
int32_t NetOverlayTakeEvents(void);
int32_t NetOverlayGetPosition(int32_t* x, int32_t* y);
int32_t NetOverlayGetOpacity(void);
void NetOverlaySetSuppressed(int32_t suppressed);
void NetOverlaySetStrings(const char16_t* openText, const char16_t* switchUnitText, const char16_t* opacityText,
    const char16_t* hideText, const char16_t* title, int32_t rightToLeft);
/* The program's main window (its HWND), which the meter's "open" item and a
 * double click bring to the front; null forgets it. */
void NetOverlaySetMainWindow(void* mainWindow);
int32_t NetOverlayIsRunning(void);

/* Bits of NetOverlayTakeEvents */
#define NET_OVERLAY_HIDE_CHOSEN 1
#define NET_OVERLAY_UNIT_SWITCH_CHOSEN 2
#define NET_OVERLAY_MOVED 4
#define NET_OVERLAY_OPACITY_CHOSEN 8

#ifdef __cplusplus
}
#endif

#endif
