# Counts the Windows updates not installed yet by asking the Windows Update
# Agent, which contacts the update server (WSUS where the machine is managed)
# and can take a minute or more. Prints one JSON object:
#   {"count": n}       the number of updates the search found
#   {"error": "..."}   the search failed (offline, the service refused, ...)
$ErrorActionPreference = 'Stop'

# Wraps the Windows Update Agent's COM objects so that the script harness can
# stand in for them.
function Find-PendingUpdateCount([string]$Criteria) {
    $session = New-Object -ComObject 'Microsoft.Update.Session'
    $searcher = $session.CreateUpdateSearcher()
    $searcher.Search($Criteria).Updates.Count
}

try {
    $count = [int](Find-PendingUpdateCount 'IsInstalled=0')
    [ordered]@{ count = $count } | ConvertTo-Json -Compress
} catch {
    $message = [string]$_.Exception.Message
    if ([string]::IsNullOrWhiteSpace($message)) { $message = 'The update search failed' }
    [ordered]@{ error = $message.Trim() } | ConvertTo-Json -Compress
}
