'{"ok":false}'
