# Lists the programs Windows starts at sign-in: the Run keys of the current
# user and of all users (64- and 32-bit) and the two startup folders, each with
# the approval value Task Manager keeps under Explorer\StartupApproved.
# Prints a JSON list of objects:
#   {"name", "command", "source": "registryRun" | "startupFolder",
#    "hive": "currentUser" | "localMachine", "enabled",
#    "approvedKeyPath", "approvedValueName"}
# A key or folder that is missing or cannot be read adds nothing.
$ErrorActionPreference = 'Stop'

$approvedRoot = 'Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved'
# What the registry provider adds to every Get-ItemProperty result.
$providerProperties = @('PSPath', 'PSParentPath', 'PSChildName', 'PSDrive', 'PSProvider')

# The values of a key as name and data, in the key's order; none when it is missing.
function Read-KeyValues([string]$Key) {
    $values = [ordered]@{}
    try {
        if (-not (Test-Path -LiteralPath $Key)) { return $values }
        $item = Get-ItemProperty -LiteralPath $Key
        foreach ($property in $item.PSObject.Properties) {
            if ($providerProperties -contains $property.Name -or $property.Name -eq '(default)' -or $property.Name -eq '') { continue }
            $values[$property.Name] = $property.Value
        }
    } catch { }
    $values
}

# An approval value is 12 bytes; an odd first byte marks the item as switched
# off. An item without a value, or with one of another form, starts.
function Test-Approved($Approvals, [string]$Name) {
    if (-not $Approvals.Contains($Name)) { return $true }
    $data = $Approvals[$Name]
    if ($data -isnot [byte[]] -or $data.Length -eq 0) { return $true }
    ($data[0] -band 1) -eq 0
}

function New-StartupRecord([string]$Name, [string]$Command, [string]$Source, [string]$Hive, [bool]$Enabled,
    [string]$ApprovedKey, [string]$ApprovedName) {
    [ordered]@{
        name = $Name
        command = $Command
        source = $Source
        hive = $Hive
        enabled = $Enabled
        approvedKeyPath = $ApprovedKey
        approvedValueName = $ApprovedName
    }
}

$items = [System.Collections.Generic.List[object]]::new()

$runKeys = @(
    @{ Key = 'HKCU:\Software\Microsoft\Windows\CurrentVersion\Run'; Hive = 'currentUser'; Approved = "HKCU:\$approvedRoot\Run" },
    @{ Key = 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Run'; Hive = 'localMachine'; Approved = "HKLM:\$approvedRoot\Run" },
    @{ Key = 'HKLM:\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Run'; Hive = 'localMachine'; Approved = "HKLM:\$approvedRoot\Run32" }
)
foreach ($run in $runKeys) {
    $approvals = Read-KeyValues $run.Approved
    $values = Read-KeyValues $run.Key
    foreach ($name in $values.Keys) {
        $items.Add((New-StartupRecord $name ([string]$values[$name]) 'registryRun' $run.Hive (Test-Approved $approvals $name) $run.Approved $name))
    }
}

$folders = @(
    @{ Base = $env:APPDATA; Folder = 'Microsoft\Windows\Start Menu\Programs\Startup'; Hive = 'currentUser'; Approved = "HKCU:\$approvedRoot\StartupFolder" },
    @{ Base = $env:ProgramData; Folder = 'Microsoft\Windows\Start Menu\Programs\StartUp'; Hive = 'localMachine'; Approved = "HKLM:\$approvedRoot\StartupFolder" }
)
foreach ($startup in $folders) {
    if ([string]::IsNullOrEmpty($startup.Base)) { continue }
    $approvals = Read-KeyValues $startup.Approved
    $files = @()
    try {
        $folder = Join-Path $startup.Base $startup.Folder
        if (Test-Path -LiteralPath $folder -PathType Container) {
            $files = @(Get-ChildItem -LiteralPath $folder -File | Where-Object { $_.Name -ne 'desktop.ini' } | Sort-Object Name)
        }
    } catch { }
    foreach ($file in $files) {
        $items.Add((New-StartupRecord $file.BaseName $file.FullName 'startupFolder' $startup.Hive (Test-Approved $approvals $file.Name) $startup.Approved $file.Name))
    }
}

ConvertTo-Json -InputObject @($items) -Compress
