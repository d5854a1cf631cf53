# Repairs the file system of the volume $DriveLetter ("E") on a USB disk
# (Repair-Volume -OfflineScanAndFix, as chkdsk /f). Before anything changes it
# reads the disk again and refuses unless it is a USB disk that is neither a
# boot or system disk nor the one holding $AppDriveLetter, and still matches
# $ExpectedSerial, else $ExpectedFriendlyName and $ExpectedSize. Prints one
# JSON object:
#   {"ok": true, "status": "<Windows repair status>"}
#   {"ok": false, "errorCode": "repair_status", "status": "..."}  Windows did not repair it
#   {"ok": false, "refusal": {"target", "disk", "code", ...}}     refused, nothing touched
#   {"ok": false, "error": "..."}                                  Repair-Volume failed
$ErrorActionPreference = 'Stop'
# The hidden PowerShell has no one to answer a confirmation prompt.
$ConfirmPreference = 'None'

# Volume.RepairStatus by number, for a result that comes back as its value.
$repairStatusNames = @{
    0 = 'NoErrorsFound'; 1 = 'ErrorsFixed'; 2 = 'MinorErrorsFixedOrCleanup'; 3 = 'Failed'; 4 = 'ScanNoErrorsFound'
    5 = 'ScanErrorsFoundAndFixedOnline'; 6 = 'ScanErrorsFixedOnlineAlsoNeedSpotFix'; 7 = 'ScanErrorsFoundNeedSpotFix'
    8 = 'ScanNeedsRetry'; 9 = 'ScanRunning'; 10 = 'ScanTransientSnapshotError'; 11 = 'ScanFatalSnapshotError'
    12 = 'ScanNeedsMetaDataRetry'; 13 = 'NeedOfflineScanAndFix'; 15 = 'ScanFoundLeaks'; 16 = 'ScanFoundAndFixedLeaks'
}

# Get-Disk shows BusType by name; a bare CIM instance holds its number.
function Test-UsbBus($Disk) {
    $bus = [string]$Disk.BusType
    $bus -eq 'USB' -or $bus -eq '7'
}

# A partition without a letter reports the character 0.
function Get-LetterText($Value) {
    $text = ([string]$Value).Trim([char]0).Trim()
    if ($text.Length -eq 1) { $text.ToUpperInvariant() } else { '' }
}

function Write-Reply($Reply) {
    ConvertTo-Json -InputObject $Reply -Depth 4 -Compress
}

function Write-Refusal([string]$Target, $DiskNumber, $Problem) {
    $refusal = [ordered]@{}
    if ($Target) { $refusal['target'] = $Target }
    if ($null -ne $DiskNumber) { $refusal['disk'] = [int]$DiskNumber }
    foreach ($key in $Problem.Keys) { $refusal[$key] = $Problem[$key] }
    Write-Reply ([ordered]@{ ok = $false; refusal = $refusal })
}

# Reads the disk again right before it is changed and names why it must not
# be: not attached over USB, a boot or system disk, the disk the program runs
# from, or no longer the disk the user chose (serial, else name and size).
# None when it may be changed.
function Find-IdentityProblem($Disk) {
    if ($null -eq $Disk) { return [ordered]@{ code = 'not_found' } }
    if (-not (Test-UsbBus $Disk)) { return [ordered]@{ code = 'not_usb'; bus = [string]$Disk.BusType } }
    $letters = @(Get-Partition -DiskNumber ([int]$Disk.Number) -ErrorAction SilentlyContinue |
        ForEach-Object { Get-LetterText $_.DriveLetter } | Where-Object { $_ })
    $systemLetter = Get-LetterText ([string]$env:SystemDrive).TrimEnd(':')
    if ($Disk.IsBoot -or $Disk.IsSystem -or ($systemLetter -and $letters -contains $systemLetter)) { return [ordered]@{ code = 'system_disk' } }
    $appLetter = Get-LetterText ([string]$AppDriveLetter).TrimEnd(':')
    if ($appLetter -and $letters -contains $appLetter) { return [ordered]@{ code = 'app_drive' } }
    $wantedSerial = ([string]$ExpectedSerial).Trim()
    $actualSerial = ([string]$Disk.SerialNumber).Trim()
    if ($wantedSerial -and $actualSerial -cne $wantedSerial) {
        return [ordered]@{ code = 'serial_mismatch'; actual = $actualSerial; expected = $wantedSerial }
    }
    $wantedSize = [int64]0
    if (-not [int64]::TryParse(([string]$ExpectedSize).Trim(), [ref]$wantedSize) -or [int64]$Disk.Size -ne $wantedSize -or
        ([string]$Disk.FriendlyName).Trim() -cne ([string]$ExpectedFriendlyName).Trim()) {
        return [ordered]@{ code = 'identity_changed' }
    }
    $null
}

$letter = ([string]$DriveLetter).Trim().TrimEnd(':').ToUpperInvariant()
if ($letter -notmatch '^[A-Z]$') {
    Write-Reply ([ordered]@{ ok = $false; error = "Invalid drive letter '$DriveLetter'" })
    return
}
$target = "${letter}:"
$partition = @(Get-Partition -DriveLetter $letter -ErrorAction SilentlyContinue | Where-Object { $_ })
$disk = if ($partition.Count -gt 0) { @(Get-Disk -Number ([int]$partition[0].DiskNumber) -ErrorAction SilentlyContinue)[0] } else { $null }
$diskNumber = if ($disk) { [int]$disk.Number } else { $null }
$problem = Find-IdentityProblem $disk
if ($problem) {
    Write-Refusal $target $diskNumber $problem
    return
}

try {
    $result = Repair-Volume -DriveLetter $letter -OfflineScanAndFix
} catch {
    Write-Reply ([ordered]@{ ok = $false; error = $_.Exception.Message })
    return
}
$status = ([string]$result).Trim()
if ($status -match '^\d+$' -and $repairStatusNames.ContainsKey([int]$status)) { $status = $repairStatusNames[[int]$status] }
if ($status -in 'NoErrorsFound', 'ErrorsFixed', 'MinorErrorsFixedOrCleanup', 'ScanNoErrorsFound') {
    Write-Reply ([ordered]@{ ok = $true; status = $status })
} else {
    Write-Reply ([ordered]@{ ok = $false; errorCode = 'repair_status'; status = $status })
}
