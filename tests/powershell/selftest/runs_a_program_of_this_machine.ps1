try { & '/bin/true' } catch { }
'{"ok":true}'
