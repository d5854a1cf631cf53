#include "nvme_log.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace brenvik::native {

namespace {

constexpr std::uint32_t kHighestDisk = 1023;
constexpr std::uint32_t kNvmeBus = 17;

// STORAGE_PROTOCOL_SPECIFIC_DATA: protocol NVMe, data type log page, log 2.
constexpr std::uint32_t kProtocolNvme = 3;
constexpr std::uint32_t kDataTypeLogPage = 2;
constexpr std::uint32_t kHealthLogId = 2;
// The page follows the 40-byte protocol data, counted from where that data starts.
constexpr std::uint32_t kProtocolDataBytes = 40;
constexpr std::size_t kProtocolDataStart = 8;
constexpr std::uint32_t kDescriptorBytes = 48;

void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b) {
        at[b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
}

std::uint32_t get32(const std::uint8_t* at)
{
    return std::uint32_t { at[0] } | std::uint32_t { at[1] } << 8 | std::uint32_t { at[2] } << 16 | std::uint32_t { at[3] } << 24;
}

struct ProtocolAnswer {
    NvmeCode code = NvmeCode::readFailed;
    std::uint32_t error = 0;
};

ProtocolAnswer queryNvmeProtocolLog(DeviceIo& io, DeviceHandle device, std::uint32_t property, std::uint8_t* page)
{
    auto buffer = encodeHealthLogRequest(property);
    const DeviceControlResult result
        = io.control(device, kStorageQueryProperty, buffer.data(), kProtocolRequestBytes, buffer.data(), kProtocolRequestBytes);
    if (!result.ok) {
        return ProtocolAnswer { nvmeCodeFromWin32Error(result.error), result.error };
    }
    const std::int64_t offset = healthLogPageOffset(buffer, result.bytesReturned);
    if (offset < 0) {
        return ProtocolAnswer { NvmeCode::readFailed, 0 };
    }
    std::memcpy(page, buffer.data() + offset, kHealthLogBytes);
    return ProtocolAnswer { NvmeCode::ok, 0 };
}

} // namespace

NvmeCode nvmeCodeFromWin32Error(std::uint32_t error)
{
    switch (error) {
    case win32_error::invalidFunction:
    case win32_error::notSupported:
    case win32_error::invalidParameter:
        return NvmeCode::unsupported;
    case win32_error::fileNotFound:
    case win32_error::pathNotFound:
        return NvmeCode::noDisk;
    case win32_error::accessDenied:
        return NvmeCode::accessDenied;
    default:
        return NvmeCode::readFailed;
    }
}

std::wstring physicalDrivePath(std::int32_t disk)
{
    wchar_t path[32] {};
    std::swprintf(path, 32, L"\\\\.\\PhysicalDrive%d", static_cast<int>(disk));
    return path;
}

std::array<std::uint8_t, 12> encodeDeviceDescriptorQuery()
{
    // StorageDeviceProperty (0), PropertyStandardQuery (0): all zeros.
    return {};
}

NvmeCode busCodeOfDescriptor(std::span<const std::uint8_t> descriptor, std::uint32_t bytesReturned)
{
    if (bytesReturned < 32 || descriptor.size() < 32) {
        return NvmeCode::readFailed;
    }
    return get32(descriptor.data() + 28) == kNvmeBus ? NvmeCode::ok : NvmeCode::notNvme;
}

std::array<std::uint8_t, kProtocolRequestBytes> encodeHealthLogRequest(std::uint32_t property)
{
    std::array<std::uint8_t, kProtocolRequestBytes> request {};
    put32(&request[0], property);
    put32(&request[4], 0); // PropertyStandardQuery
    put32(&request[8], kProtocolNvme);
    put32(&request[12], kDataTypeLogPage);
    put32(&request[16], kHealthLogId);
    put32(&request[20], 0);
    put32(&request[24], kProtocolDataBytes);
    put32(&request[28], kHealthLogBytes);
    return request;
}

std::int64_t healthLogPageOffset(std::span<const std::uint8_t, kProtocolRequestBytes> reply, std::uint32_t bytesReturned)
{
    if (bytesReturned < kDescriptorBytes) {
        return -1;
    }
    if (get32(&reply[0]) != kDescriptorBytes || get32(&reply[4]) != kDescriptorBytes) {
        return -1;
    }
    const std::uint64_t dataOffset = get32(&reply[kProtocolDataStart + 16]);
    const std::uint64_t dataLength = get32(&reply[kProtocolDataStart + 20]);
    if (dataOffset < kProtocolDataBytes || dataLength < kHealthLogBytes) {
        return -1;
    }
    // In 64 bits, so an offset near 4 GiB cannot wrap around into the buffer.
    const std::uint64_t start = kProtocolDataStart + dataOffset;
    const std::uint64_t end = start + kHealthLogBytes;
    if (end > kProtocolRequestBytes || end > bytesReturned) {
        return -1;
    }
    const auto page = reply.subspan(static_cast<std::size_t>(start), kHealthLogBytes);
    if (std::all_of(page.begin(), page.end(), [](std::uint8_t b) { return b == 0; })) {
        return -1;
    }
    return static_cast<std::int64_t>(start);
}

NvmeCode readNvmeHealthLog(DeviceIo& io, std::int32_t disk, std::uint8_t* buffer, std::int32_t size, std::int32_t* lastError)
{
    if (lastError != nullptr) {
        *lastError = 0;
    }
    if (buffer == nullptr || size < static_cast<std::int32_t>(kHealthLogBytes)
        || static_cast<std::uint32_t>(disk) > kHighestDisk) {
        return NvmeCode::badArguments;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(size));

    // No access rights: the handle only serves queries, which any user may make.
    const DeviceOpenResult opened = io.open(physicalDrivePath(disk), false);
    if (!opened.ok()) {
        if (lastError != nullptr) {
            *lastError = static_cast<std::int32_t>(opened.error);
        }
        return nvmeCodeFromWin32Error(opened.error);
    }

    std::uint32_t error = 0;
    NvmeCode code = NvmeCode::ok;
    const auto query = encodeDeviceDescriptorQuery();
    std::array<std::uint8_t, 40> descriptor {};
    const DeviceControlResult described
        = io.control(opened.handle, kStorageQueryProperty, query.data(), query.size(), descriptor.data(), descriptor.size());
    if (!described.ok) {
        error = described.error;
        code = nvmeCodeFromWin32Error(error);
    } else {
        code = busCodeOfDescriptor(descriptor, described.bytesReturned);
    }

    if (code == NvmeCode::ok) {
        ProtocolAnswer answer = queryNvmeProtocolLog(io, opened.handle, kDeviceProtocolProperty, buffer);
        // Some storage drivers answer only at the adapter; access denied is final either way.
        if (answer.code != NvmeCode::ok && answer.code != NvmeCode::accessDenied) {
            answer = queryNvmeProtocolLog(io, opened.handle, kAdapterProtocolProperty, buffer);
        }
        code = answer.code;
        error = answer.error;
    }
    io.close(opened.handle);

    // The page is copied only after every check passed, so a failure leaves the zeros of the start.
    if (lastError != nullptr) {
        *lastError = static_cast<std::int32_t>(error);
    }
    return code;
}

} // namespace brenvik::native
