'{"ok":true}'
