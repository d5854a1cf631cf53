$x = @(Get-CimInstance -ClassName Win32_Nothing -ErrorAction SilentlyContinue)
'{"ok":true}'
