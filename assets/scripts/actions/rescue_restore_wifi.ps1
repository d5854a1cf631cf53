# Adds the Wi-Fi profiles of a rescue package to this machine.
# Parameters: $PackageFolder (the folder whose "wifi" subfolder holds the
# profile XML files), $ProgressFile (rewritten with "done / total" after each
# profile).
# Prints one JSON object:
#   {"ok": true, "total": n, "added": n, "skipped": n, "failed": n, "verified": n}
#     skipped: a profile of that name was already saved (it is kept as it is);
#     verified: profiles of the package that Windows lists afterwards
#   {"ok": false, "error": code}  no_package, no_wifi_folder, no_wifi_files,
#                                 script_error (with "message")
# The script bounds its own work: profiles not reached within 75 s count as
# failed, so the reply always arrives before the program's 90 s run out.
$ErrorActionPreference = 'Stop'

$limitMs = 75000

function Write-Reply($fields) {
    $fields | ConvertTo-Json -Compress
}

# Wraps the .NET Windows API so that the script harness can stand in for it.
function Test-Administrator {
    $identity = [Security.Principal.WindowsIdentity]::GetCurrent()
    (New-Object Security.Principal.WindowsPrincipal($identity)).IsInRole([Security.Principal.WindowsBuiltInRole]::Administrator)
}

function Write-Note([string]$Path, [string]$Text) {
    [IO.File]::WriteAllText($Path, $Text, (New-Object Text.UTF8Encoding($false)))
}

function Get-ClockMilliseconds {
    [Diagnostics.Stopwatch]::GetTimestamp() * 1000 / [Diagnostics.Stopwatch]::Frequency
}

# The network name a profile file saves (its <name>, which netsh lists).
function Get-WlanProfileName([string]$Path) {
    $xml = New-Object Xml.XmlDocument
    $xml.Load($Path)
    [string]$xml.DocumentElement.name
}

# The names of the profiles Windows has saved: the "key : name" lines that
# netsh indents below its headings, whatever the display language.
function Get-SavedProfileNames {
    $lines = @(netsh wlan show profiles)
    if ($LASTEXITCODE -ne 0) { return @() }
    foreach ($line in $lines) {
        if ($line -match '^\s{4}\S[^:]*?\s+:\s(.+)$') { $Matches[1].Trim() }
    }
}

function Set-RestoreProgress([int]$Done, [int]$Total) {
    if ($ProgressFile) {
        try { Write-Note $ProgressFile "$Done / $Total" } catch { }
    }
}

try {
    if ([string]::IsNullOrWhiteSpace($PackageFolder)) {
        Write-Reply ([ordered]@{ ok = $false; error = 'no_package' })
        return
    }
    $folder = Join-Path $PackageFolder 'wifi'
    if (-not (Test-Path -LiteralPath $folder -PathType Container)) {
        Write-Reply ([ordered]@{ ok = $false; error = 'no_wifi_folder' })
        return
    }
    $files = @(Get-ChildItem -LiteralPath $folder -File | Where-Object { $_.Name -like '*.xml' } | Sort-Object Name)
    if ($files.Count -eq 0) {
        Write-Reply ([ordered]@{ ok = $false; error = 'no_wifi_files' })
        return
    }

    # Profiles for every user of the machine need administrator rights; without
    # them the networks are restored for the technician's own account.
    $scope = if (Test-Administrator) { 'user=all' } else { 'user=current' }
    $started = Get-ClockMilliseconds
    $saved = @(Get-SavedProfileNames)
    $names = [System.Collections.Generic.List[string]]::new()
    $added = 0
    $skipped = 0
    $failed = 0
    $done = 0
    foreach ($file in $files) {
        if ((Get-ClockMilliseconds) - $started -gt $limitMs) {
            $failed += $files.Count - $done
            break
        }
        $name = ''
        try { $name = Get-WlanProfileName $file.FullName } catch { }
        if ($name -and $saved -ccontains $name) {
            $skipped++
        } else {
            $null = netsh wlan add profile "filename=$($file.FullName)" $scope
            if ($LASTEXITCODE -eq 0) { $added++ } else { $failed++ }
        }
        if ($name) { $names.Add($name) }
        $done++
        Set-RestoreProgress $done $files.Count
    }

    $after = @(Get-SavedProfileNames)
    $verified = @($names | Select-Object -Unique | Where-Object { $after -ccontains $_ }).Count
    Write-Reply ([ordered]@{ ok = $true; total = $files.Count; added = $added; skipped = $skipped; failed = $failed; verified = $verified })
} catch {
    Write-Reply ([ordered]@{ ok = $false; error = 'script_error'; message = $_.Exception.Message })
}
