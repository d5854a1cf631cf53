# Lists the drives a rescue package could be saved to, and prints one JSON
# object: {"targets": [{"driveLetter", "label", "driveType", "sizeBytes",
# "freeBytes", "isSystem", "sameDiskAsSystem"}, ...]}. Removable drives
# (driveType 2) and fixed ones (3) are listed in drive-letter order;
# sameDiskAsSystem is true for a volume on the physical disk that holds the
# system drive, which a clean installation may wipe with it.
$ErrorActionPreference = 'Stop'

function Get-LetterText($Value) {
    $text = ([string]$Value).Trim([char]0).Trim()
    if ($text.Length -eq 1) { $text.ToUpperInvariant() } else { '' }
}

# The disk number of each lettered partition; a machine whose storage
# module cannot be read tells nothing about shared disks.
$diskOf = @{}
foreach ($partition in @(Get-Partition -ErrorAction SilentlyContinue)) {
    $letter = Get-LetterText $partition.DriveLetter
    if ($letter) { $diskOf[$letter] = [int]$partition.DiskNumber }
}
$systemLetter = Get-LetterText ([string]$env:SystemDrive).TrimEnd(':')
$systemDisk = if ($systemLetter -and $diskOf.ContainsKey($systemLetter)) { $diskOf[$systemLetter] } else { $null }

$targets = @(foreach ($disk in @(Get-CimInstance -ClassName Win32_LogicalDisk -Filter 'DriveType = 2 OR DriveType = 3' | Sort-Object DeviceID)) {
    $letter = Get-LetterText ([string]$disk.DeviceID).TrimEnd(':')
    if (-not $letter) { continue }
    $isSystem = $letter -eq $systemLetter
    [ordered]@{
        driveLetter = "${letter}:"
        label = ([string]$disk.VolumeName).Trim()
        driveType = [int]$disk.DriveType
        sizeBytes = [int64]$disk.Size
        freeBytes = [int64]$disk.FreeSpace
        isSystem = $isSystem
        sameDiskAsSystem = (-not $isSystem) -and $null -ne $systemDisk -and $diskOf.ContainsKey($letter) -and $diskOf[$letter] -eq $systemDisk
    }
})

ConvertTo-Json -InputObject ([ordered]@{ targets = $targets }) -Depth 4 -Compress
