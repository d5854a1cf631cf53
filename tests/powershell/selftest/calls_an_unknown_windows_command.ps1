try { Get-Service -Name 'PawnIO' } catch { }
'{"ok":true}'
