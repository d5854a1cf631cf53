# Schedules a restart straight into the firmware (UEFI) settings and prints
# {"ok": true} once Windows has accepted it. When shutdown.exe refuses, prints
# {"ok": false, "exitCode": n, "error": text}; when it cannot even be run,
# {"ok": false, "error": text}.
$ErrorActionPreference = 'Stop'

# A few seconds' grace so that this reply reaches the program before Windows
# starts closing it.
$graceSeconds = 5

# A .NET Windows API the script harness stands in for.
function Get-SystemFolder {
    [Environment]::GetFolderPath('System')
}

try {
    $shutdown = Join-Path (Get-SystemFolder) 'shutdown.exe'
    # shutdown.exe explains a refusal on standard error; with 'Stop' Windows
    # PowerShell would turn that text into an exception and lose the exit code.
    $ErrorActionPreference = 'Continue'
    $output = & $shutdown /r /fw /t $graceSeconds 2>&1 | ForEach-Object { "$_" } | Out-String
    $code = $LASTEXITCODE
    $ErrorActionPreference = 'Stop'
    if ($code -eq 0) {
        [ordered]@{ ok = $true } | ConvertTo-Json -Compress
    } else {
        [ordered]@{ ok = $false; exitCode = [int]$code; error = $output.Trim() } | ConvertTo-Json -Compress
    }
} catch {
    [ordered]@{ ok = $false; error = $_.Exception.Message } | ConvertTo-Json -Compress
}
