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
 */
#ifndef BRENVIK_NATIVE_H
#define BRENVIK_NATIVE_H

#include <stdint.h>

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

#ifdef __cplusplus
}
#endif

#endif
