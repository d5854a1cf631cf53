$disk = Get-Disk -Number 2
$partitions = @(Get-Partition -DiskNumber 2)
$volume = $partitions[0] | Format-Volume -FileSystem exFAT -NewFileSystemLabel 'USB' -Force
Checkpoint-Computer -Description 'Brenvik' -RestorePointType 'MODIFY_SETTINGS'
[ordered]@{ disk = $disk.FriendlyName; letters = @($partitions | ForEach-Object { [string]$_.DriveLetter }); label = $volume.FileSystemLabel } |
    ConvertTo-Json -Compress
