# Reads the devices Device Manager reports with a problem code and the Windows
# updates installed most recently. Prints one JSON object:
#   {"problems": [{"Name", "PNPClass", "ConfigManagerErrorCode"}, ...],
#    "updates": [{"HotFixID", "Description", "InstalledOn"}, ...]}
# newest update first, "InstalledOn" as yyyy-MM-dd (as Windows gives it when it
# is not a date). A class that cannot be read leaves its list empty.
$ErrorActionPreference = 'Stop'

$recentUpdates = 10

function Read-Section([scriptblock]$Reader) {
    try { & $Reader } catch { }
}

$problems = @(Read-Section {
    Get-CimInstance -ClassName Win32_PnPEntity -Filter 'ConfigManagerErrorCode <> 0' | ForEach-Object {
        [ordered]@{
            Name = [string]$_.Name
            PNPClass = [string]$_.PNPClass
            ConfigManagerErrorCode = [int]$_.ConfigManagerErrorCode
        }
    }
})

# WMI gives the installation date as text in the form month/day/year.
function ConvertTo-InstallDate([string]$Text) {
    $date = [datetime]::MinValue
    if ([datetime]::TryParseExact($Text.Trim(), 'M/d/yyyy', [cultureinfo]::InvariantCulture, 'None', [ref]$date)) { return $date }
    $null
}

$installed = @(Read-Section {
    Get-CimInstance -ClassName Win32_QuickFixEngineering | ForEach-Object {
        $text = [string]$_.InstalledOn
        $date = ConvertTo-InstallDate $text
        [pscustomobject]@{
            HotFixID = [string]$_.HotFixID
            Description = [string]$_.Description
            InstalledOn = $(if ($null -ne $date) { $date.ToString('yyyy-MM-dd', [cultureinfo]::InvariantCulture) } else { $text.Trim() })
            Date = $(if ($null -ne $date) { $date } else { [datetime]::MinValue })
        }
    }
})
$updates = @($installed |
    Sort-Object -Property @{ Expression = { $_.Date }; Descending = $true }, @{ Expression = { $_.HotFixID }; Descending = $true } |
    Select-Object -First $recentUpdates |
    ForEach-Object { [ordered]@{ HotFixID = $_.HotFixID; Description = $_.Description; InstalledOn = $_.InstalledOn } })

ConvertTo-Json -InputObject ([ordered]@{ problems = $problems; updates = $updates }) -Compress -Depth 4
