# Measures what a rescue package would take before anything is written to
# $Destination, and prints one JSON object:
#   {"driveLetter", "freeBytes", "driversBytes", "driverPackages", "wifiBytes",
#    "browsersBytes", "appsBytes", "docsBytes"}
# driveLetter is the destination's drive as "E:" (empty for a network path),
# freeBytes -1 when its free space cannot be read. Drivers count the folders
# of the third-party packages in the driver store, as pnputil exports them;
# the other parts are small and taken by rule of thumb.
$ErrorActionPreference = 'Stop'

# The bytes of the files below a folder (or of one file); links are not entered.
function Get-FolderSize([string]$Path) {
    $item = Get-Item -LiteralPath $Path -Force
    if (-not $item.PSIsContainer) { return [int64]$item.Length }
    $total = 0L
    $pending = [System.Collections.Generic.Stack[IO.DirectoryInfo]]::new()
    $pending.Push([IO.DirectoryInfo]::new($Path))
    while ($pending.Count -gt 0) {
        $folder = $pending.Pop()
        try {
            foreach ($entry in $folder.EnumerateFileSystemInfos()) {
                if (($entry.Attributes -band [IO.FileAttributes]::ReparsePoint) -ne 0) { continue }
                if ($entry -is [IO.DirectoryInfo]) { $pending.Push($entry) } else { $total += $entry.Length }
            }
        } catch { }
    }
    $total
}

# Windows PowerShell turns a program's error output into error records, which
# 'Stop' would make fatal; a program's failure shows in what it prints.
function Invoke-Program([scriptblock]$Command) {
    $ErrorActionPreference = 'Continue'
    & $Command 2>&1 | ForEach-Object { [string]$_ }
}

# A saved Wi-Fi profile exports to about a kilobyte of XML; sealed, a little more.
$bytesPerNetwork = 4096
$appsBytes = 65536
$docsBytes = 65536

$driveLetter = ''
if ([string]$Destination -match '^[A-Za-z]:') { $driveLetter = $Destination.Substring(0, 2).ToUpperInvariant() }
$freeBytes = [int64]-1
if ($driveLetter) {
    $disk = @(Get-CimInstance -ClassName Win32_LogicalDisk -Filter "DeviceID='$driveLetter'" -ErrorAction SilentlyContinue)
    if ($disk.Count -gt 0 -and $null -ne $disk[0].FreeSpace) { $freeBytes = [int64]$disk[0].FreeSpace }
}

# pnputil names each package twice, its published name (oemN.inf) and then
# its original one; the driver store keeps it in a folder named after the
# original one. The labels are in the system's language, the values are not.
$originals = [System.Collections.Generic.List[string]]::new()
$published = $false
foreach ($line in @(Invoke-Program { pnputil /enum-drivers })) {
    if ([string]$line -notmatch ':\s*(\S+\.inf)\s*$') { continue }
    $name = $Matches[1]
    if ($name -match '^oem\d+\.inf$') { $published = $true; continue }
    if ($published) { $originals.Add($name.ToLowerInvariant()); $published = $false }
}
$driversBytes = 0L
$repository = Join-Path $env:SystemRoot 'System32\DriverStore\FileRepository'
if ($originals.Count -gt 0 -and (Test-Path -LiteralPath $repository -PathType Container)) {
    foreach ($folder in @(Get-ChildItem -LiteralPath $repository -Directory -ErrorAction SilentlyContinue)) {
        # A package's folder is its original name, "_", its architecture and a hash.
        foreach ($original in $originals) {
            if ($folder.Name.StartsWith($original + '_', [StringComparison]::OrdinalIgnoreCase)) {
                $driversBytes += [int64](Get-FolderSize $folder.FullName)
                break
            }
        }
    }
}

# Profile lines follow the dashed line under the section title: "<label> : <name>".
$networks = 0
$listing = $false
foreach ($line in @(Invoke-Program { netsh wlan show profiles })) {
    $text = [string]$line
    if ($text -match '^-{3,}') { $listing = $true; continue }
    if ($listing -and $text -match '^\s+\S.*\s:\s.+$') { $networks++ }
}

# The bookmark files of the Chromium browsers' profiles and Firefox's places.
$browsersBytes = 0L
$candidates = [System.Collections.Generic.List[string]]::new()
foreach ($root in @("$env:LOCALAPPDATA\Google\Chrome\User Data", "$env:LOCALAPPDATA\Microsoft\Edge\User Data")) {
    if (-not (Test-Path -LiteralPath $root -PathType Container)) { continue }
    foreach ($folder in @(Get-ChildItem -LiteralPath $root -Directory -ErrorAction SilentlyContinue)) { $candidates.Add((Join-Path $folder.FullName 'Bookmarks')) }
}
$firefox = "$env:APPDATA\Mozilla\Firefox\Profiles"
if (Test-Path -LiteralPath $firefox -PathType Container) {
    foreach ($folder in @(Get-ChildItem -LiteralPath $firefox -Directory -ErrorAction SilentlyContinue)) { $candidates.Add((Join-Path $folder.FullName 'places.sqlite')) }
}
foreach ($file in $candidates) {
    if (Test-Path -LiteralPath $file -PathType Leaf) { $browsersBytes += [int64](Get-FolderSize $file) }
}

[ordered]@{
    driveLetter = $driveLetter
    freeBytes = $freeBytes
    driversBytes = $driversBytes
    driverPackages = $originals.Count
    wifiBytes = [int64]($networks * $bytesPerNetwork)
    browsersBytes = $browsersBytes
    appsBytes = $appsBytes
    docsBytes = $docsBytes
} | ConvertTo-Json -Compress
