# Switches one startup item on or off the way Task Manager does: only its
# approval value under Explorer\StartupApproved changes; the program, its Run
# value and its shortcut stay as they are.
# Parameters: $ApprovedKeyPath (one of the keys Run, Run32 and StartupFolder
# below StartupApproved, of the current user or of all users, as the startup
# probe reports them), $ApprovedValueName, $Enabled ("true" or "false").
# Prints {"ok": true}, or {"ok": false} (with "error" when Windows refused the
# write). Any other key path, an empty value name or another Enabled writes
# nothing.
$ErrorActionPreference = 'Stop'

$approvedRoot = 'Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved'
$allowedKeys = foreach ($hive in 'HKCU:', 'HKLM:') {
    foreach ($leaf in 'Run', 'Run32', 'StartupFolder') { "$hive\$approvedRoot\$leaf" }
}

function Write-Reply($fields) {
    $fields | ConvertTo-Json -Compress
}

# Registry paths compare without regard to case; the key written is the
# script's own text, never the parameter.
$key = @($allowedKeys | Where-Object { $_ -eq [string]$ApprovedKeyPath })
if ($key.Count -ne 1 -or [string]::IsNullOrEmpty($ApprovedValueName) -or @('true', 'false') -notcontains $Enabled) {
    Write-Reply ([ordered]@{ ok = $false })
    return
}

try {
    # Enabled: 02 and eleven zero bytes. Disabled: 03, three zero bytes and
    # the time it was switched off.
    if ($Enabled -eq 'true') {
        $data = [byte[]](2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    } else {
        $data = [byte[]](@(3, 0, 0, 0) + [BitConverter]::GetBytes([int64](Get-Date).ToFileTime()))
    }
    if (-not (Test-Path -LiteralPath $key[0])) {
        $null = New-Item -Path $key[0] -Force
    }
    $null = New-ItemProperty -LiteralPath $key[0] -Name $ApprovedValueName -PropertyType Binary -Value $data -Force
    Write-Reply ([ordered]@{ ok = $true })
} catch {
    Write-Reply ([ordered]@{ ok = $false; error = $_.Exception.Message })
}
