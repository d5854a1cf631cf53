# Answers at once. Queued behind a command whose caller stopped waiting, its
# reply shows that PowerShell has finished that command.
ConvertTo-Json -InputObject ([ordered]@{ idle = $true }) -Compress
