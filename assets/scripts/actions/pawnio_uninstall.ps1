# Removes the PawnIO driver, but only when Brenvik installed it, and only
# through the uninstaller PawnIO registered in its own folder under Program
# Files. Parameter: $TimeoutMs.
# Prints one JSON object:
#   {"ok": true, "rebootRequired": bool}
#   {"ok": false, "refusal": {"code": ...}}  nothing was run
#                                            (not_installed_by_brenvik,
#                                            bad_uninstaller, not_elevated)
#   {"ok": false, "stillRunning": true}      the uninstaller outlived $TimeoutMs
#   {"ok": false, "errorCode": ..., ...}     the uninstaller ran and failed
$ErrorActionPreference = 'Stop'

$serviceKey = 'HKLM:\SYSTEM\CurrentControlSet\Services\PawnIO'
$uninstallKey = 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\PawnIO'
$markerKey = 'HKLM:\SOFTWARE\Brenvik'
$markerName = 'PawnIoInstalledByBrenvik'
$restartCodes = @(1641, 3010)

function Write-Reply($fields) {
    $fields | ConvertTo-Json -Compress
}

# Wraps the .NET Windows API so that the script harness can stand in for it.
function Test-Administrator {
    $identity = [Security.Principal.WindowsIdentity]::GetCurrent()
    (New-Object Security.Principal.WindowsPrincipal($identity)).IsInRole([Security.Principal.WindowsBuiltInRole]::Administrator)
}

# The program part of a registered uninstall command: the quoted path, or
# everything up to ".exe".
function Get-CommandProgram([string]$command) {
    $text = $command.Trim()
    if ($text.StartsWith('"')) {
        $end = $text.IndexOf('"', 1)
        if ($end -gt 1) {
            return $text.Substring(1, $end - 1)
        }
        return $null
    }
    $exe = $text.ToLowerInvariant().IndexOf('.exe')
    if ($exe -gt 0) {
        return $text.Substring(0, $exe + 4)
    }
    return $null
}

# Resolves "..", "." and either slash as Windows does; a .NET Windows API the
# script harness stands in for.
function Get-FullPath([string]$path) {
    [IO.Path]::GetFullPath($path)
}

try {
    if (-not (Test-Administrator)) {
        Write-Reply ([ordered]@{ ok = $false; refusal = [ordered]@{ code = 'not_elevated' } })
        return
    }

    $marker = Get-ItemProperty -LiteralPath $markerKey -Name $markerName -ErrorAction SilentlyContinue
    if ($null -eq $marker -or [int]$marker.$markerName -ne 1) {
        Write-Reply ([ordered]@{ ok = $false; refusal = [ordered]@{ code = 'not_installed_by_brenvik' } })
        return
    }

    $entry = Get-ItemProperty -LiteralPath $uninstallKey -ErrorAction SilentlyContinue
    $program = $null
    if ($null -ne $entry -and -not [string]::IsNullOrWhiteSpace($entry.UninstallString)) {
        $program = Get-CommandProgram $entry.UninstallString
    }
    if ($null -eq $program) {
        # Gone already (removed by hand or by another tool): nothing left to run.
        if (-not (Test-Path -LiteralPath $serviceKey)) {
            Remove-ItemProperty -LiteralPath $markerKey -Name $markerName -ErrorAction SilentlyContinue
            Write-Reply ([ordered]@{ ok = $true; rebootRequired = $false })
            return
        }
        Write-Reply ([ordered]@{ ok = $false; refusal = [ordered]@{ code = 'bad_uninstaller' } })
        return
    }

    # The registry entry is only trusted when it points into PawnIO's own
    # folder under Program Files and the program there carries a valid signature:
    # this runs elevated.
    $folder = (Get-FullPath (Join-Path $env:ProgramFiles 'PawnIO')).TrimEnd('\') + '\'
    $full = Get-FullPath $program
    $signature = $null
    if ($full.StartsWith($folder, [StringComparison]::OrdinalIgnoreCase) -and (Test-Path -LiteralPath $full -PathType Leaf)) {
        $signature = Get-AuthenticodeSignature -LiteralPath $full
    }
    if ($null -eq $signature -or $signature.Status -ne 'Valid') {
        Write-Reply ([ordered]@{ ok = $false; refusal = [ordered]@{ code = 'bad_uninstaller' } })
        return
    }

    $timeout = 120000
    $parsed = 0
    if ([int]::TryParse($TimeoutMs, [ref]$parsed) -and $parsed -gt 0) {
        $timeout = $parsed
    }

    $uninstaller = Start-Process -FilePath $full -ArgumentList '-uninstall', '-silent' -PassThru -WindowStyle Hidden
    $null = $uninstaller.Handle
    if (-not $uninstaller.WaitForExit($timeout)) {
        Write-Reply ([ordered]@{ ok = $false; stillRunning = $true })
        return
    }
    $code = [int]$uninstaller.ExitCode
    if ($code -ne 0 -and $restartCodes -notcontains $code) {
        Write-Reply ([ordered]@{ ok = $false; errorCode = 'uninstall_failed'; exitCode = $code })
        return
    }

    Remove-ItemProperty -LiteralPath $markerKey -Name $markerName -ErrorAction SilentlyContinue
    # A driver still registered is only removed once Windows restarts.
    $pending = Test-Path -LiteralPath $serviceKey
    Write-Reply ([ordered]@{ ok = $true; rebootRequired = ($restartCodes -contains $code) -or $pending })
} catch {
    Write-Reply ([ordered]@{ ok = $false; errorCode = 'script_error'; error = $_.Exception.Message })
}
