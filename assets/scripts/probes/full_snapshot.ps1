# Reads the inspected machine once for the quick scan and prints one JSON object.
# Each section is read on its own: a class that is missing, refused without
# administrator rights or not present on this machine leaves its section empty
# (an empty list, or null for a single object) and never fails the whole reply.
$ErrorActionPreference = 'Stop'

function Read-Section([scriptblock]$Reader) {
    try { & $Reader } catch { }
}

function Read-First([scriptblock]$Reader) {
    $items = @(Read-Section $Reader)
    if ($items.Count -gt 0) { $items[0] } else { $null }
}

# WMI gives a drive letter as a character; a volume without a letter holds the NUL character.
function ConvertTo-DriveLetter($Letter) {
    if ($null -eq $Letter) { return '' }
    $text = [string]$Letter
    if ($text.Length -eq 0 -or [int][char]$text[0] -eq 0) { return '' }
    return $text
}

$storageNamespace = 'root\Microsoft\Windows\Storage'

$computer = Read-First { Get-CimInstance -ClassName Win32_ComputerSystem }
$os = Read-First { Get-CimInstance -ClassName Win32_OperatingSystem }

$system = $null
if ($computer) { $system = $computer | Select-Object 'Manufacturer', 'Model', 'SystemFamily', 'PCSystemType' }

$bios = Read-First { Get-CimInstance -ClassName Win32_BIOS | Select-Object 'SMBIOSBIOSVersion', 'SerialNumber', 'Manufacturer' }
$board = Read-First { Get-CimInstance -ClassName Win32_BaseBoard | Select-Object 'Product', 'Manufacturer', 'SerialNumber' }

$osSection = $null
$uptimeSec = $null
if ($os) {
    $installDate = ''
    if ($os.InstallDate) { $installDate = $os.InstallDate.ToString('yyyy-MM-ddTHH:mm:ss') }
    $osSection = [pscustomobject][ordered]@{
        Caption = $os.Caption
        Version = $os.Version
        BuildNumber = $os.BuildNumber
        OSArchitecture = $os.OSArchitecture
        InstallDate = $installDate
    }
    if ($os.LastBootUpTime) { $uptimeSec = [int64]((Get-Date) - $os.LastBootUpTime).TotalSeconds }
}

# The Windows product itself, among every licensed product of the machine.
$license = @(Read-Section {
    Get-CimInstance -ClassName SoftwareLicensingProduct `
        -Filter "ApplicationID = '55c92734-d682-4d71-983e-d6ec3f16059f' AND PartialProductKey IS NOT NULL" |
        Select-Object 'LicenseStatus'
})

$tpm = Read-First { Get-CimInstance -Namespace 'root\cimv2\Security\MicrosoftTpm' -ClassName Win32_Tpm | Select-Object 'SpecVersion' }

$secureBoot = $null
try { $secureBoot = [bool](Confirm-SecureBootUEFI) } catch { $secureBoot = $null }

$firmwareType = [string]$env:firmware_type

$cpu = @(Read-Section {
    Get-CimInstance -ClassName Win32_Processor | Select-Object -Property @(
        'Name', 'NumberOfCores', 'NumberOfLogicalProcessors', 'MaxClockSpeed', 'CurrentClockSpeed',
        'L2CacheSize', 'L3CacheSize', 'SocketDesignation', 'ProcessorId')
})

$ram = @(Read-Section {
    Get-CimInstance -ClassName Win32_PhysicalMemory | Select-Object -Property @(
        'DeviceLocator', 'Capacity', 'Speed', 'ConfiguredClockSpeed', 'Manufacturer',
        'PartNumber', 'SerialNumber', 'SMBIOSMemoryType', 'FormFactor')
})

# The array that holds the system memory (use 3), else the first one reported.
$arrays = @(Read-Section { Get-CimInstance -ClassName Win32_PhysicalMemoryArray })
$systemArray = @($arrays | Where-Object { $_.Use -eq 3 })
$ramArray = $null
if ($systemArray.Count -gt 0) { $ramArray = $systemArray[0] } elseif ($arrays.Count -gt 0) { $ramArray = $arrays[0] }
if ($ramArray) { $ramArray = $ramArray | Select-Object 'MemoryDevices', 'MaxCapacityEx' }

# Identity and image size of a monitor share its instance name; sorting both
# by it keeps the two lists in step.
$monitors = @(Read-Section {
    Get-CimInstance -Namespace 'root\wmi' -ClassName WmiMonitorID | Sort-Object InstanceName |
        Select-Object 'ManufacturerName', 'UserFriendlyName', 'SerialNumberID', 'YearOfManufacture', 'WeekOfManufacture', 'Active'
})
$monParams = @(Read-Section {
    Get-CimInstance -Namespace 'root\wmi' -ClassName WmiMonitorBasicDisplayParams | Sort-Object InstanceName |
        Select-Object 'MaxHorizontalImageSize', 'MaxVerticalImageSize'
})

# DriverKey names the adapter's key in the display-adapter class, where the
# driver records the adapter's real memory size.
$gpu = @(Read-Section {
    Get-CimInstance -ClassName Win32_VideoController | ForEach-Object {
        $adapter = $_
        $driverKey = ''
        if ($adapter.PNPDeviceID) {
            $enumKey = 'HKLM:\SYSTEM\CurrentControlSet\Enum\' + $adapter.PNPDeviceID
            $enum = Read-First { Get-ItemProperty -LiteralPath $enumKey -Name Driver }
            if ($enum) { $driverKey = [string]$enum.Driver }
        }
        [pscustomobject][ordered]@{
            Name = $adapter.Name
            DriverVersion = $adapter.DriverVersion
            CurrentHorizontalResolution = $adapter.CurrentHorizontalResolution
            CurrentVerticalResolution = $adapter.CurrentVerticalResolution
            CurrentRefreshRate = $adapter.CurrentRefreshRate
            VideoProcessor = $adapter.VideoProcessor
            Status = $adapter.Status
            AdapterRAM = $adapter.AdapterRAM
            DriverKey = $driverKey
        }
    }
})

$battStat = @(Read-Section {
    Get-CimInstance -Namespace 'root\wmi' -ClassName BatteryStaticData |
        Select-Object 'InstanceName', 'DeviceName', 'Chemistry', 'SerialNumber', 'DesignedCapacity'
})
$battFull = @(Read-Section {
    Get-CimInstance -Namespace 'root\wmi' -ClassName BatteryFullChargedCapacity | Select-Object 'InstanceName', 'FullChargedCapacity'
})
$battLive = @(Read-Section {
    Get-CimInstance -Namespace 'root\wmi' -ClassName BatteryStatus |
        Select-Object 'RemainingCapacity', 'DischargeRate', 'Charging', 'Discharging', 'PowerOnline', 'Voltage'
})
$battCim = @(Read-Section {
    Get-CimInstance -ClassName Win32_Battery | Select-Object 'EstimatedRunTime', 'EstimatedChargeRemaining', 'BatteryStatus'
})

$physicalDisks = @(Read-Section { Get-CimInstance -Namespace $storageNamespace -ClassName MSFT_PhysicalDisk })
$disks = @($physicalDisks | ForEach-Object {
    [pscustomobject][ordered]@{
        DeviceId = [string]$_.DeviceId
        FriendlyName = $_.FriendlyName
        MediaType = $_.MediaType
        BusType = $_.BusType
        Size = $_.Size
        HealthStatus = $_.HealthStatus
        OperationalStatus = @($_.OperationalStatus)
        SpindleSpeed = $_.SpindleSpeed
        FirmwareVersion = $_.FirmwareVersion
        SerialNumber = if ($_.SerialNumber) { ([string]$_.SerialNumber).Trim() } else { '' }
    }
})

# Reliability counters need administrator rights; without them the list stays empty.
$reliab = @($physicalDisks | ForEach-Object {
    $disk = $_
    $counter = Read-First { Get-CimAssociatedInstance -InputObject $disk -ResultClassName MSFT_StorageReliabilityCounter }
    if ($counter) {
        [pscustomobject][ordered]@{
            DeviceId = [string]$disk.DeviceId
            Wear = $counter.Wear
            Temperature = $counter.Temperature
            TemperatureMax = $counter.TemperatureMax
            PowerOnHours = $counter.PowerOnHours
            ReadErrorsTotal = $counter.ReadErrorsTotal
            WriteErrorsTotal = $counter.WriteErrorsTotal
            ReadErrorsUncorrected = $counter.ReadErrorsUncorrected
            WriteErrorsUncorrected = $counter.WriteErrorsUncorrected
            ReadErrorsCorrected = $counter.ReadErrorsCorrected
            WriteErrorsCorrected = $counter.WriteErrorsCorrected
        }
    }
})

$partitions = @(Read-Section {
    Get-CimInstance -Namespace $storageNamespace -ClassName MSFT_Partition | ForEach-Object {
        [pscustomobject][ordered]@{ DriveLetter = ConvertTo-DriveLetter $_.DriveLetter; DiskNumber = $_.DiskNumber }
    }
})

$volumes = @(Read-Section {
    Get-CimInstance -Namespace $storageNamespace -ClassName MSFT_Volume | ForEach-Object {
        [pscustomobject][ordered]@{
            DriveLetter = ConvertTo-DriveLetter $_.DriveLetter
            FileSystemLabel = $_.FileSystemLabel
            FileSystem = $_.FileSystem
            Size = $_.Size
            SizeRemaining = $_.SizeRemaining
        }
    }
})

# The SMART tables name a drive by its device instance path, which rarely holds
# the serial number the program matches on; the serial of the drive with that
# path is appended so the two can be paired.
$serialByInstance = @{}
foreach ($drive in @(Read-Section { Get-CimInstance -ClassName Win32_DiskDrive })) {
    if ($drive.PNPDeviceID -and $drive.SerialNumber) {
        $serialByInstance[([string]$drive.PNPDeviceID).ToUpperInvariant()] = ([string]$drive.SerialNumber).Trim()
    }
}
function Get-SmartInstanceName([string]$InstanceName) {
    $path = ($InstanceName -replace '_\d+$', '').ToUpperInvariant()
    if ($serialByInstance.ContainsKey($path)) { return $InstanceName + ' ' + $serialByInstance[$path] }
    return $InstanceName
}

$smartData = @(Read-Section {
    Get-CimInstance -Namespace 'root\wmi' -ClassName MSStorageDriver_FailurePredictData | ForEach-Object {
        [pscustomobject][ordered]@{
            InstanceName = Get-SmartInstanceName $_.InstanceName
            VendorSpecific = @($_.VendorSpecific | ForEach-Object { [int]$_ })
        }
    }
})
$smartStatus = @(Read-Section {
    Get-CimInstance -Namespace 'root\wmi' -ClassName MSStorageDriver_FailurePredictStatus | ForEach-Object {
        [pscustomobject][ordered]@{ InstanceName = Get-SmartInstanceName $_.InstanceName; PredictFailure = $_.PredictFailure }
    }
})

[ordered]@{
    system = $system
    bios = $bios
    board = $board
    os = $osSection
    license = $license
    tpm = $tpm
    secureBoot = $secureBoot
    uptimeSec = $uptimeSec
    firmwareType = $firmwareType
    cpu = $cpu
    ram = $ram
    ramArray = $ramArray
    monitors = $monitors
    monParams = $monParams
    gpu = $gpu
    battStat = $battStat
    battFull = $battFull
    battLive = $battLive
    battCim = $battCim
    disks = $disks
    reliab = $reliab
    partitions = $partitions
    volumes = $volumes
    smartData = $smartData
    smartStatus = $smartStatus
} | ConvertTo-Json -Depth 6 -Compress
