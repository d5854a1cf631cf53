# Installs every driver whose INF file lies in plain form below the "drivers"
# folder of a rescue package; sealed files (.bvx) are left alone.
# Parameters: $PackageFolder (the package folder), $ProgressFile (rewritten
# with "done / total" after each INF file).
# Prints one JSON object:
#   {"ok": true, "infCount": n, "rebootRequired": bool}   every INF installed
#     or already present (pnputil 0, 3010, 1641, 259)
#   {"ok": false, "error": "pnputil_exit", "exitCode": first failing code,
#    "infCount": installed, "failed": n}
#   {"ok": false, "error": code}  no_package, no_drivers_folder, no_inf,
#                                 install_need_admin, script_error (with "message")
$ErrorActionPreference = 'Stop'

$rebootCodes = @(3010, 1641)
$appliedCodes = @(0, 3010, 1641, 259)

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

# Every plain .inf file below a folder, folders before their contents.
function Get-InfFiles([string]$Folder) {
    foreach ($file in @(Get-ChildItem -LiteralPath $Folder -File | Sort-Object Name)) {
        if ($file.Name -like '*.inf') { $file.FullName }
    }
    foreach ($sub in @(Get-ChildItem -LiteralPath $Folder -Directory | Sort-Object Name)) {
        Get-InfFiles $sub.FullName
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
    $folder = Join-Path $PackageFolder 'drivers'
    if (-not (Test-Path -LiteralPath $folder -PathType Container)) {
        Write-Reply ([ordered]@{ ok = $false; error = 'no_drivers_folder' })
        return
    }
    $infs = @(Get-InfFiles $folder)
    if ($infs.Count -eq 0) {
        Write-Reply ([ordered]@{ ok = $false; error = 'no_inf' })
        return
    }
    if (-not (Test-Administrator)) {
        Write-Reply ([ordered]@{ ok = $false; error = 'install_need_admin' })
        return
    }

    $installed = 0
    $failedCodes = [System.Collections.Generic.List[int]]::new()
    $reboot = $false
    $done = 0
    foreach ($inf in $infs) {
        $null = pnputil /add-driver $inf /install
        $code = [int]$LASTEXITCODE
        if ($appliedCodes -contains $code) {
            $installed++
            if ($rebootCodes -contains $code) { $reboot = $true }
        } else {
            $failedCodes.Add($code)
        }
        $done++
        Set-RestoreProgress $done $infs.Count
    }

    if ($failedCodes.Count -gt 0) {
        Write-Reply ([ordered]@{ ok = $false; error = 'pnputil_exit'; exitCode = $failedCodes[0]; infCount = $installed; failed = $failedCodes.Count })
        return
    }
    Write-Reply ([ordered]@{ ok = $true; infCount = $installed; rebootRequired = $reboot })
} catch {
    Write-Reply ([ordered]@{ ok = $false; error = 'script_error'; message = $_.Exception.Message })
}
