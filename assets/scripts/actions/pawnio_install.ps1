# Installs the PawnIO driver with the setup program that ships beside Brenvik.
# Parameters: $SetupPath (full path of PawnIO_setup.exe), $TimeoutMs.
# Prints one JSON object:
#   {"ok": true, "alreadyInstalled": bool, "rebootRequired": bool}
#   {"ok": false, "refusal": {"code": ...}}  nothing was run (setup_missing,
#                                            bad_signature, not_elevated)
#   {"ok": false, "stillRunning": true}      the setup outlived $TimeoutMs
#   {"ok": false, "errorCode": ..., ...}     the setup ran and failed
$ErrorActionPreference = 'Stop'

$serviceKey = 'HKLM:\SYSTEM\CurrentControlSet\Services\PawnIO'
$uninstallKey = 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\PawnIO'
$markerKey = 'HKLM:\SOFTWARE\Brenvik'
$markerName = 'PawnIoInstalledByBrenvik'
# Exit codes by which an installer says it worked but Windows must restart.
$restartCodes = @(1641, 3010)

function Write-Reply($fields) {
    $fields | ConvertTo-Json -Compress
}

# Wraps the .NET Windows API so that the script harness can stand in for it.
function Test-Administrator {
    $identity = [Security.Principal.WindowsIdentity]::GetCurrent()
    (New-Object Security.Principal.WindowsPrincipal($identity)).IsInRole([Security.Principal.WindowsBuiltInRole]::Administrator)
}

function Test-DriverPresent {
    (Test-Path -LiteralPath $serviceKey) -or (Test-Path -LiteralPath $uninstallKey)
}

try {
    if (-not (Test-Administrator)) {
        Write-Reply ([ordered]@{ ok = $false; refusal = [ordered]@{ code = 'not_elevated' } })
        return
    }

    # Someone else's driver is used as it is and never marked as ours, so
    # Brenvik will not offer to remove it.
    if (Test-DriverPresent) {
        Write-Reply ([ordered]@{ ok = $true; alreadyInstalled = $true; rebootRequired = $false })
        return
    }

    if ([string]::IsNullOrWhiteSpace($SetupPath) -or -not (Test-Path -LiteralPath $SetupPath -PathType Leaf)) {
        Write-Reply ([ordered]@{ ok = $false; refusal = [ordered]@{ code = 'setup_missing' } })
        return
    }

    # A kernel driver is about to be installed: only a setup program whose
    # Authenticode signature Windows trusts is run.
    $signature = Get-AuthenticodeSignature -LiteralPath $SetupPath
    if ($signature.Status -ne 'Valid') {
        Write-Reply ([ordered]@{ ok = $false; refusal = [ordered]@{ code = 'bad_signature'; status = [string]$signature.Status } })
        return
    }

    $timeout = 120000
    $parsed = 0
    if ([int]::TryParse($TimeoutMs, [ref]$parsed) -and $parsed -gt 0) {
        $timeout = $parsed
    }

    $setup = Start-Process -FilePath $SetupPath -ArgumentList '-install', '-silent' -PassThru -WindowStyle Hidden
    # Without a handle taken while it runs, Windows PowerShell cannot read the
    # exit code afterwards.
    $null = $setup.Handle
    if (-not $setup.WaitForExit($timeout)) {
        Write-Reply ([ordered]@{ ok = $false; stillRunning = $true })
        return
    }
    $code = [int]$setup.ExitCode
    if ($code -ne 0 -and $restartCodes -notcontains $code) {
        Write-Reply ([ordered]@{ ok = $false; errorCode = 'setup_failed'; exitCode = $code })
        return
    }
    if (-not (Test-DriverPresent)) {
        Write-Reply ([ordered]@{ ok = $false; errorCode = 'not_detected'; exitCode = $code })
        return
    }

    if (-not (Test-Path -LiteralPath $markerKey)) {
        $null = New-Item -Path $markerKey -Force
    }
    $null = New-ItemProperty -LiteralPath $markerKey -Name $markerName -PropertyType DWord -Value 1 -Force

    $driver = Get-CimInstance -ClassName Win32_SystemDriver -Filter "Name='PawnIO'" -ErrorAction SilentlyContinue
    $running = $null -ne $driver -and $driver.State -eq 'Running'
    Write-Reply ([ordered]@{ ok = $true; alreadyInstalled = $false; rebootRequired = ($restartCodes -contains $code) -or -not $running })
} catch {
    Write-Reply ([ordered]@{ ok = $false; errorCode = 'script_error'; error = $_.Exception.Message })
}
