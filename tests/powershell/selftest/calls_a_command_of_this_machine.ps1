try { Get-Process | Out-Null } catch { }
'{"ok":true}'
