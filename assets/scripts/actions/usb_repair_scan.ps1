# Checks the file system of the volume $DriveLetter ("E") without changing it
# (Repair-Volume -Scan). Prints one JSON object:
#   {"ok": true, "noErrorsFound": b, "status": "<Windows scan status>"}
# or {"ok": false, "noErrorsFound": false, "status": "", "error": "..."} when
# the volume is missing or the scan fails.
$ErrorActionPreference = 'Stop'

# Volume.RepairStatus by number, for a result that comes back as its value.
$repairStatusNames = @{
    0 = 'NoErrorsFound'; 1 = 'ErrorsFixed'; 2 = 'MinorErrorsFixedOrCleanup'; 3 = 'Failed'; 4 = 'ScanNoErrorsFound'
    5 = 'ScanErrorsFoundAndFixedOnline'; 6 = 'ScanErrorsFixedOnlineAlsoNeedSpotFix'; 7 = 'ScanErrorsFoundNeedSpotFix'
    8 = 'ScanNeedsRetry'; 9 = 'ScanRunning'; 10 = 'ScanTransientSnapshotError'; 11 = 'ScanFatalSnapshotError'
    12 = 'ScanNeedsMetaDataRetry'; 13 = 'NeedOfflineScanAndFix'; 15 = 'ScanFoundLeaks'; 16 = 'ScanFoundAndFixedLeaks'
}

function Write-Failure([string]$ErrorText) {
    [ordered]@{ ok = $false; noErrorsFound = $false; status = ''; error = $ErrorText } | ConvertTo-Json -Compress
}

$letter = ([string]$DriveLetter).Trim().TrimEnd(':').ToUpperInvariant()
if ($letter -notmatch '^[A-Z]$') {
    Write-Failure "Invalid drive letter '$DriveLetter'"
    return
}
$volume = @(Get-Volume -DriveLetter $letter -ErrorAction SilentlyContinue | Where-Object { $_ })
if ($volume.Count -eq 0) {
    Write-Failure "No volume has the drive letter ${letter}:"
    return
}

try {
    $result = Repair-Volume -DriveLetter $letter -Scan
} catch {
    Write-Failure $_.Exception.Message
    return
}
$status = ([string]$result).Trim()
if ($status -match '^\d+$' -and $repairStatusNames.ContainsKey([int]$status)) { $status = $repairStatusNames[[int]$status] }
[ordered]@{
    ok = $true
    noErrorsFound = ($status -eq 'NoErrorsFound' -or $status -eq 'ScanNoErrorsFound')
    status = $status
} | ConvertTo-Json -Compress
