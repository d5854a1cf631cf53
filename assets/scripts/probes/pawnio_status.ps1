# Prints whether the PawnIO driver is on this machine and whether Brenvik put
# it there: {"installed": bool, "installedByBrenvik": bool}. Reads only; needs
# no administrator rights.
$ErrorActionPreference = 'Stop'

$serviceKey = 'HKLM:\SYSTEM\CurrentControlSet\Services\PawnIO'
$uninstallKey = 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\PawnIO'
# Written by pawnio_install.ps1 when it installed the driver itself.
$markerKey = 'HKLM:\SOFTWARE\Brenvik'
$markerName = 'PawnIoInstalledByBrenvik'

$installed = (Test-Path -LiteralPath $serviceKey) -or (Test-Path -LiteralPath $uninstallKey)

$byBrenvik = $false
if ($installed) {
    $marker = Get-ItemProperty -LiteralPath $markerKey -Name $markerName -ErrorAction SilentlyContinue
    $byBrenvik = $null -ne $marker -and [int]$marker.$markerName -eq 1
}

[ordered]@{ installed = [bool]$installed; installedByBrenvik = [bool]$byBrenvik } | ConvertTo-Json -Compress
