# Reads what decides whether this machine meets the hardware requirements of
# Windows 11: processor, TPM, firmware type and Secure Boot, memory, the system
# drive, the graphics drivers and the running Windows version. Prints one JSON
# object:
#   {"cpu": {"name", "cores"}, "tpm": {"present", "spec", "enabled", "error"},
#    "gpus": [{"name", "driverMajorVer"}], "firmwareType", "secureBoot",
#    "secureBootError", "totalRamBytes", "sysDiskSizeBytes", "sysDriveLetter",
#    "isWindows11Plus"}
# What cannot be read stays empty: "secureBoot" and "tpm.enabled" null, sizes
# 0, "firmwareType" "Unknown". The TPM and Secure Boot need administrator
# rights; without them their error texts are reported.
$ErrorActionPreference = 'Stop'

function Read-Section([scriptblock]$Reader) {
    try { & $Reader } catch { }
}

function Read-First([scriptblock]$Reader) {
    $items = @(Read-Section $Reader)
    if ($items.Count -gt 0) { $items[0] } else { $null }
}

$processor = Read-First { Get-CimInstance -ClassName Win32_Processor }
$cpu = [ordered]@{ name = ''; cores = 0 }
if ($processor) {
    $cpu.name = ([string]$processor.Name).Trim()
    $cpu.cores = [int]$processor.NumberOfCores
}

$tpm = [ordered]@{ present = $false; spec = ''; enabled = $null; error = '' }
try {
    $chip = @(Get-CimInstance -Namespace 'root\cimv2\Security\MicrosoftTpm' -ClassName Win32_Tpm)
    if ($chip.Count -gt 0) {
        $tpm.present = $true
        # "2.0, 0, 1.59": the TPM version comes first.
        $tpm.spec = (([string]$chip[0].SpecVersion) -split ',')[0].Trim()
        if ($null -ne $chip[0].IsEnabled_InitialValue) { $tpm.enabled = [bool]$chip[0].IsEnabled_InitialValue }
    }
} catch {
    $tpm.error = ([string]$_.Exception.Message).Trim()
}

$firmwareType = ([string]$env:firmware_type).Trim()
if ($firmwareType -eq '') { $firmwareType = 'Unknown' }

# Throws on Legacy BIOS firmware ("not supported on this platform") and
# without administrator rights.
$secureBoot = $null
$secureBootError = ''
try {
    $secureBoot = [bool](Confirm-SecureBootUEFI)
} catch {
    $secureBootError = ([string]$_.Exception.Message).Trim()
}

$computer = Read-First { Get-CimInstance -ClassName Win32_ComputerSystem }
$totalRamBytes = 0
if ($computer -and $computer.TotalPhysicalMemory) { $totalRamBytes = [int64]$computer.TotalPhysicalMemory }

$systemDrive = ([string]$env:SystemDrive).Trim()
if ($systemDrive -notmatch '^[A-Za-z]:$') { $systemDrive = 'C:' }
$volume = Read-First { Get-CimInstance -ClassName Win32_LogicalDisk -Filter "DeviceID='$systemDrive'" }
$sysDiskSizeBytes = 0
if ($volume -and $volume.Size) { $sysDiskSizeBytes = [int64]$volume.Size }

# The first number of the driver version tells the driver model: 10 and more
# are WDDM 2 drivers.
$gpus = @(Read-Section { Get-CimInstance -ClassName Win32_VideoController } | ForEach-Object {
    $major = $null
    if ([string]$_.DriverVersion -match '^\s*(\d+)') { $major = [int]$Matches[1] }
    [ordered]@{ name = ([string]$_.Name).Trim(); driverMajorVer = $major }
})

$os = Read-First { Get-CimInstance -ClassName Win32_OperatingSystem }
$build = 0
$isWindows11Plus = $false
if ($os -and [int]::TryParse([string]$os.BuildNumber, [ref]$build)) { $isWindows11Plus = $build -ge 22000 }

ConvertTo-Json -Compress -Depth 4 -InputObject ([ordered]@{
    cpu = $cpu
    tpm = $tpm
    gpus = $gpus
    firmwareType = $firmwareType
    secureBoot = $secureBoot
    secureBootError = $secureBootError
    totalRamBytes = $totalRamBytes
    sysDiskSizeBytes = $sysDiskSizeBytes
    sysDriveLetter = $systemDrive.Substring(0, 1).ToUpperInvariant()
    isWindows11Plus = $isWindows11Plus
})
