# Wipes the whole USB disk $DiskNumber and sets it up again: Clear-Disk (when
# it holds a partition table), Initialize-Disk, one partition over all of it
# with a drive letter, and Format-Volume with $FileSystem ("exFAT", "FAT32" or
# "NTFS") and the label $Label (may be empty). Before anything changes it reads
# the disk again and refuses unless it is a USB disk that is neither a boot or
# system disk nor the one holding $AppDriveLetter, and still matches
# $ExpectedSerial, else $ExpectedFriendlyName and $ExpectedSize. Prints one
# JSON object:
#   {"ok": true, "driveLetter": "F"}                            the new letter; "" when Windows gave none
#   {"ok": false, "refusal": {"disk", "code", ...}}             refused, nothing touched
#   {"ok": false, "error": "...", "step": "clear" | "initialize" | "partition" | "format"}
$ErrorActionPreference = 'Stop'
# The hidden PowerShell has no one to answer a confirmation prompt.
$ConfirmPreference = 'None'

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

if ($FileSystem -notin 'exFAT', 'FAT32', 'NTFS') {
    Write-Reply ([ordered]@{ ok = $false; error = "Unsupported file system '$FileSystem'" })
    return
}
# Without a label the volume gets none.
$formatArguments = @{ FileSystem = $FileSystem; Force = $true }
if ([string]$Label) { $formatArguments['NewFileSystemLabel'] = [string]$Label }

$number = 0
if (-not [int]::TryParse(([string]$DiskNumber).Trim(), [ref]$number) -or $number -lt 0) {
    Write-Reply ([ordered]@{ ok = $false; error = "Invalid disk number '$DiskNumber'" })
    return
}
$disk = @(Get-Disk -Number $number -ErrorAction SilentlyContinue)[0]
$problem = Find-IdentityProblem $disk
if ($problem) {
    Write-Refusal '' $number $problem
    return
}

# An uninitialised disk has no partition table for Clear-Disk to remove.
$style = [string]$disk.PartitionStyle
$initialised = $style -notin '', '0', 'RAW', 'Unknown'
# MBR for the widest compatibility; it cannot address more than 2 TiB.
$newStyle = if ([int64]$disk.Size -gt 2199023255552) { 'GPT' } else { 'MBR' }
$step = ''
try {
    if ($initialised) {
        $step = 'clear'
        Clear-Disk -Number $number -RemoveData -RemoveOEM
    }
    $step = 'initialize'
    Initialize-Disk -Number $number -PartitionStyle $newStyle
    $step = 'partition'
    $partition = New-Partition -DiskNumber $number -UseMaximumSize -AssignDriveLetter
    $step = 'format'
    Format-Volume -Partition $partition @formatArguments | Out-Null
} catch {
    Write-Reply ([ordered]@{ ok = $false; error = $_.Exception.Message; step = $step })
    return
}
# The partition New-Partition returns may not show the letter Windows
# assigned a moment later; read it again.
$letter = Get-LetterText $partition.DriveLetter
$fresh = @(Get-Partition -DiskNumber $number -PartitionNumber ([int]$partition.PartitionNumber) -ErrorAction SilentlyContinue)[0]
if ($fresh -and (Get-LetterText $fresh.DriveLetter)) { $letter = Get-LetterText $fresh.DriveLetter }
Write-Reply ([ordered]@{ ok = $true; driveLetter = $letter })
