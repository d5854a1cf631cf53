$null = 'quiet'
