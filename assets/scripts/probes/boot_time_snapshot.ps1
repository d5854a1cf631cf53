# Prints how long the last boot took, in milliseconds, as {"bootTimeMs": n};
# 0 when Windows kept no record of it (the boot performance log is off or unreadable).
$ErrorActionPreference = 'Stop'

$bootTimeMs = 0
try {
    $event = Get-WinEvent -FilterHashtable @{ LogName = 'Microsoft-Windows-Diagnostics-Performance/Operational'; Id = 100 } -MaxEvents 1
    $data = ([xml]$event.ToXml()).Event.EventData.Data | Where-Object { $_.Name -eq 'BootTime' } | Select-Object -First 1
    if ($data) { $bootTimeMs = [int64]$data.'#text' }
} catch {
    $bootTimeMs = 0
}

@{ bootTimeMs = $bootTimeMs } | ConvertTo-Json -Compress
