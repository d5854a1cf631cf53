# Exports every saved Wi-Fi profile, password in clear, into the folder
# $Destination and prints one JSON object: ok, count (profile files written),
# error ("no_destination", "wifi_need_admin", "no_wifi_interface",
# "no_networks_exported"), warning ("case_collision" when profiles whose names
# differ only in letter case overwrote each other's file; "missing" names the
# ones lost) and noKey (networks Windows exported without their password).
# The program passes a private folder on the local disk and seals the files
# there; nothing of a password may reach an error message.
$ErrorActionPreference = 'Stop'

function Test-Administrator {
    $identity = [Security.Principal.WindowsIdentity]::GetCurrent()
    ([Security.Principal.WindowsPrincipal]$identity).IsInRole([Security.Principal.WindowsBuiltInRole]::Administrator)
}

function New-Folder([string]$Path) {
    $null = [IO.Directory]::CreateDirectory($Path)
}

# 'key' when the exported profile holds its password in clear, 'open' for a
# network without one, 'noKey' when Windows kept the password back.
function Get-ProfileKeyState([string]$Path) {
    $sharedKey = $null
    # A parse error would quote the text around the fault, the password with it.
    try { $sharedKey = ([xml][IO.File]::ReadAllText($Path)).WLANProfile.MSM.security.sharedKey } catch { return 'noKey' }
    if ($null -eq $sharedKey) { return 'open' }
    if ([string]$sharedKey.protected -eq 'false' -and [string]$sharedKey.keyMaterial -ne '') { return 'key' }
    'noKey'
}

# Windows PowerShell turns a program's error output into error records, which
# 'Stop' would make fatal; a program's failure shows in what it prints.
function Invoke-Program([scriptblock]$Command) {
    $ErrorActionPreference = 'Continue'
    & $Command 2>&1 | ForEach-Object { [string]$_ }
}

function Write-Reply($Reply) {
    ConvertTo-Json -InputObject $Reply -Depth 3 -Compress
}

if ([string]::IsNullOrWhiteSpace($Destination)) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'no_destination' })
    return
}
if (-not (Test-Administrator)) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'wifi_need_admin' })
    return
}
# An interface shows its GUID whatever the system's language.
$guid = ':\s*[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\s*$'
if (@(Invoke-Program { netsh wlan show interfaces } | Where-Object { [string]$_ -match $guid }).Count -eq 0) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'no_wifi_interface' })
    return
}

New-Folder $Destination
# One line per profile, naming it and its file in quotes, whatever the
# system's language: 'Interface profile "Home" is saved in file
# "...\Wi-Fi-Home.xml" successfully.'
$saved = [System.Collections.Generic.List[object]]::new()
$folderArgument = 'folder="' + $Destination + '"'
foreach ($line in @(Invoke-Program { netsh wlan export profile key=clear $folderArgument })) {
    if ([string]$line -match '"([^"]+)"[^"]*"([^"]+\.xml)"') {
        $saved.Add([pscustomobject]@{ Name = $Matches[1]; File = Join-Path $Destination (Split-Path -Leaf $Matches[2]) })
    }
}

# Names that differ only in letter case share one file, which keeps the last one written.
$missing = [System.Collections.Generic.List[string]]::new()
$noKey = [System.Collections.Generic.List[string]]::new()
$count = 0
foreach ($group in @($saved | Group-Object { $_.File.ToLowerInvariant() })) {
    $profiles = @($group.Group)
    for ($i = 0; $i -lt $profiles.Count - 1; $i++) { $missing.Add($profiles[$i].Name) }
    $kept = $profiles[$profiles.Count - 1]
    $count++
    if ((Get-ProfileKeyState $kept.File) -eq 'noKey') { $noKey.Add($kept.Name) }
}

if ($count -eq 0) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'no_networks_exported' })
    return
}
$reply = [ordered]@{ ok = $true; count = $count }
if ($missing.Count -gt 0) { $reply['warning'] = 'case_collision' }
$reply['missing'] = [string[]]$missing.ToArray()
$reply['noKey'] = [string[]]$noKey.ToArray()
Write-Reply $reply
