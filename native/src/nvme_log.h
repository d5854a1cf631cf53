#pragma once

#include "device_io.h"
#include "result_codes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace brenvik::native {

inline constexpr std::uint32_t kStorageQueryProperty = 0x2D1400; // IOCTL_STORAGE_QUERY_PROPERTY
inline constexpr std::size_t kHealthLogBytes = 512;
inline constexpr std::size_t kProtocolRequestBytes = 560;

// Property ids of the protocol-specific query: the device first, then its adapter.
inline constexpr std::uint32_t kDeviceProtocolProperty = 50;
inline constexpr std::uint32_t kAdapterProtocolProperty = 49;

NvmeCode nvmeCodeFromWin32Error(std::uint32_t error);

// "\\.\PhysicalDrive" and the disk number.
std::wstring physicalDrivePath(std::int32_t disk);

// The storage property query for the device descriptor, and the code its
// reply gives: ok for a disk on the NVMe bus, notNvme for any other bus,
// readFailed when too little came back.
std::array<std::uint8_t, 12> encodeDeviceDescriptorQuery();
NvmeCode busCodeOfDescriptor(std::span<const std::uint8_t> descriptor, std::uint32_t bytesReturned);

// The request for the SMART / health information log page; the same bytes
// carry the reply.
std::array<std::uint8_t, kProtocolRequestBytes> encodeHealthLogRequest(std::uint32_t property);

// Where the page starts inside a reply, or -1 when the reply is malformed,
// does not hold the whole page or holds only zeros.
std::int64_t healthLogPageOffset(std::span<const std::uint8_t, kProtocolRequestBytes> reply, std::uint32_t bytesReturned);

// Reads the health log page of one physical disk into the first 512 bytes of `buffer`.
NvmeCode readNvmeHealthLog(DeviceIo& io, std::int32_t disk, std::uint8_t* buffer, std::int32_t size, std::int32_t* lastError);

} // namespace brenvik::native
