# Stub functions that shadow the Windows commands the shipped scripts call.
# Loaded into the runspace of each case, where $HarnessMachine holds the
# machine's data (see machine.ps1) and $HarnessCalls receives one record per
# call. A request the machine has no answer for fails like PowerShell would and
# is noted in $HarnessUnanswered, which fails the case.

# The functions a script wraps around a .NET Windows API: the script's own
# definitions of these names are removed and these stand in for them.
$HarnessReplacedFunctions = @('Test-Administrator', 'Get-SystemFolder', 'Get-FullPath', 'Find-PendingUpdateCount', 'Get-ClockMilliseconds',
    'ConvertTo-IconPng', 'Get-FolderSize', 'Get-ShortcutTarget', 'Get-EntryKind', 'Remove-Link', 'Remove-InnerLinks',
    'Move-ToQuarantine', 'New-Folder', 'Write-Note', 'Get-WlanProfileXml', 'Get-WlanProfileKeyXml',
    'Get-ProfileKeyState', 'Copy-BookmarkFile')

# System tools a script may run by name or by path in the system folder.
$HarnessKnownTools = @('shutdown', 'netsh', 'pnputil', 'powercfg', 'bcdedit', 'reagentc', 'vssadmin', 'wevtutil', 'dism',
    'manage-bde', 'diskpart', 'cmd', 'reg', 'mdsched')

# How often each entry of cmdlets.json with a "sequence" has answered.
$HarnessSequenceCalls = [System.Collections.Generic.Dictionary[object, int]]::new()

function Add-HarnessCall([string]$Command, $Arguments) {
    $HarnessCalls.Add([ordered]@{ command = $Command; arguments = $Arguments })
}

# The bound parameters of a stub without the common ones, in a form a record keeps.
function Get-HarnessArguments($Bound) {
    $kept = [ordered]@{}
    foreach ($name in $Bound.Keys) {
        if ([System.Management.Automation.Cmdlet]::CommonParameters -notcontains $name) {
            $value = $Bound[$name]
            if ($value -is [System.Management.Automation.SwitchParameter]) { $value = $value.IsPresent }
            $kept[$name] = $value
        }
    }
    $kept
}

function New-HarnessError([string]$Message, [string]$Id, $Category = 'NotSpecified', $Target = $null, [type]$Type = [Exception]) {
    [System.Management.Automation.ErrorRecord]::new($Type::new($Message), $Id, $Category, $Target)
}

# A stub's error: non-terminating, so that -ErrorAction and the preference
# decide as for the real command; thrown where no cmdlet is at hand.
function Write-HarnessError($Cmdlet, $Record) {
    if ($null -eq $Cmdlet) { throw $Record }
    $Cmdlet.WriteError($Record)
}

# Fails the request as PowerShell fails a request nothing answers, and notes it.
function Write-HarnessNoAnswer($Cmdlet, [string]$Request) {
    $HarnessUnanswered.Add($Request)
    $message = "brenvik harness: the machine profile '$($HarnessMachine.Name)' has no answer for: $Request"
    Write-HarnessError $Cmdlet (New-HarnessError $message 'HarnessNoAnswer' 'ObjectNotFound')
}

# A value of the machine's JSON as Windows gives it: objects become objects,
# "/Date(ms)/" texts become the machine's local time (the machine runs on UTC).
function ConvertTo-HarnessValue($Value) {
    if ($Value -is [System.Collections.IDictionary]) {
        $object = [ordered]@{}
        foreach ($key in $Value.Keys) { $object[$key] = ConvertTo-HarnessValue $Value[$key] }
        return [pscustomobject]$object
    }
    if ($Value -is [System.Collections.IList]) {
        $items = [object[]]@(foreach ($item in $Value) { , (ConvertTo-HarnessValue $item) })
        return , $items
    }
    if ($Value -is [string] -and $Value -match '^/Date\((-?\d+)\)/$') {
        $utc = [DateTimeOffset]::FromUnixTimeMilliseconds([int64]$Matches[1]).UtcDateTime
        return [DateTime]::SpecifyKind($utc, 'Local')
    }
    $Value
}

function Test-HarnessMatch($Pattern, $Value) {
    if ($Pattern -is [System.Collections.IList]) {
        $values = @($Value)
        if ($values.Count -ne $Pattern.Count) { return $false }
        for ($i = 0; $i -lt $values.Count; $i++) {
            if (-not (Test-HarnessMatch $Pattern[$i] $values[$i])) { return $false }
        }
        return $true
    }
    $Pattern -eq '*' -or [string]$Pattern -eq [string]$Value
}

# --- the registry --------------------------------------------------------

# A key exists when the machine lists it or a key below it.
function Test-HarnessRegistryKey([string]$Key) {
    if ($HarnessMachine.Registry.Contains($Key)) { return $true }
    foreach ($name in $HarnessMachine.Registry.Keys) {
        if ($name.StartsWith($Key + '\', [StringComparison]::OrdinalIgnoreCase)) { return $true }
    }
    $false
}

function ConvertFrom-HarnessRegistryValue($Stored) {
    switch ($Stored.type) {
        'REG_DWORD' { return [int]$Stored.data }
        'REG_QWORD' { return [int64]$Stored.data }
        # Arrays leave as one value, as the registry provider gives them.
        'REG_MULTI_SZ' { return , [string[]]@($Stored.data) }
        'REG_BINARY' { return , [byte[]]@($Stored.data) }
        default { return [string]$Stored.data }
    }
}

function Get-HarnessRegistryItem($Cmdlet, [string]$Path) {
    $key = ConvertTo-HarnessRegistryKey $Path
    if ($null -eq $key) {
        Write-HarnessNoAnswer $Cmdlet "a registry path: $Path"
        return $null
    }
    if (-not (Test-HarnessRegistryKey $key)) {
        $Cmdlet.WriteError((New-HarnessError "Cannot find path '$Path' because it does not exist." 'PathNotFound' 'ObjectNotFound' $Path ([System.Management.Automation.ItemNotFoundException])))
        return $null
    }
    if (-not $HarnessMachine.Registry.Contains($key)) { $HarnessMachine.Registry[$key] = [ordered]@{} }
    $HarnessMachine.Registry[$key]
}

# --- Windows files -------------------------------------------------------

function Test-HarnessFile([string]$Path, [string]$PathType) {
    $full = ConvertTo-HarnessWindowsPath $Path
    if ($null -eq $full) { return $null }
    $isFile = $HarnessMachine.Files.Contains($full)
    $isFolder = $false
    foreach ($name in $HarnessMachine.Files.Keys) {
        if ($name.StartsWith($full.TrimEnd('\') + '\', [StringComparison]::OrdinalIgnoreCase)) { $isFolder = $true; break }
    }
    switch ($PathType) {
        'Leaf' { return $isFile }
        'Container' { return $isFolder }
        default { return $isFile -or $isFolder }
    }
}

# --- the replaced wrappers -----------------------------------------------

function Test-Administrator {
    Add-HarnessCall 'Test-Administrator' ([ordered]@{})
    [bool]$HarnessMachine.Windows.elevated
}

function Get-SystemFolder {
    Add-HarnessCall 'Get-SystemFolder' ([ordered]@{})
    if (-not $HarnessMachine.Environment.Contains('SystemRoot')) {
        $HarnessUnanswered.Add('the environment variable SystemRoot')
        return ''
    }
    $HarnessMachine.Environment['SystemRoot'] + '\System32'
}

# The script's clock: the values of cmdlets.json's "Get-ClockMilliseconds",
# one call after another, so that timings come out the same on every run.
function Get-ClockMilliseconds {
    Invoke-HarnessCmdlet $null 'Get-ClockMilliseconds' @{}
}

function Get-FullPath([string]$Path) {
    Add-HarnessCall 'Get-FullPath' ([ordered]@{ Path = $Path })
    $full = ConvertTo-HarnessWindowsPath $Path
    if ($null -eq $full) { throw [ArgumentException]::new("The path is not of a legal form.") }
    $full
}

# The Windows Update Agent's search: its count, or its failure, from
# cmdlets.json, by the search criteria.
function Find-PendingUpdateCount([string]$Criteria) {
    Invoke-HarnessCmdlet $null 'Find-PendingUpdateCount' ([ordered]@{ Criteria = $Criteria })
}

# A replaced wrapper's failure from cmdlets.json (a locked file, a folder
# that cannot be made): thrown, as the .NET call it stands for throws.
function Assert-HarnessNoFault([string]$Name, $Arguments) {
    Add-HarnessCall $Name $Arguments
    $entry = Find-HarnessCmdletEntry $Name $Arguments
    if ($null -ne $entry -and $entry.Contains('error')) { throw [System.IO.IOException]::new($entry['error']) }
    $entry
}

# The files of the machine below a folder (the folder itself for a file).
function Get-HarnessFilesBelow([string]$Full) {
    @($HarnessMachine.Files.Keys | Where-Object {
        $_ -eq $Full -or $_.StartsWith($Full.TrimEnd('\') + '\', [StringComparison]::OrdinalIgnoreCase) })
}

# An icon rendered as PNG: cmdlets.json's "ConvertTo-IconPng" by Path.
function ConvertTo-IconPng([string]$Path) {
    Invoke-HarnessCmdlet $null 'ConvertTo-IconPng' ([ordered]@{ Path = $Path })
}

# The sizes of the seed files below a folder; links are not counted.
function Get-FolderSize([string]$Path) {
    $null = Assert-HarnessNoFault 'Get-FolderSize' ([ordered]@{ Path = $Path })
    $total = 0L
    foreach ($name in Get-HarnessFilesBelow (ConvertTo-HarnessWindowsPath $Path)) {
        $file = $HarnessMachine.Files[$name]
        if ($file.Contains('link')) { continue }
        if ($file.Contains('size')) { $total += [int64]$file['size'] }
    }
    $total
}

# Where a shortcut leads: cmdlets.json's "Get-ShortcutTarget" by Path.
function Get-ShortcutTarget([string]$Path) {
    Invoke-HarnessCmdlet $null 'Get-ShortcutTarget' ([ordered]@{ Path = $Path })
}

# A file entry {"link": "C:\\target"} of a case's "files" is a link.
function Get-EntryKind([string]$Path) {
    $null = Assert-HarnessNoFault 'Get-EntryKind' ([ordered]@{ Path = $Path })
    $full = ConvertTo-HarnessWindowsPath $Path
    if ($null -eq $full) { throw [ArgumentException]::new("The path is not of a legal form.") }
    if ($HarnessMachine.Files.Contains($full) -and $HarnessMachine.Files[$full].Contains('link')) { return 'link' }
    if (Test-HarnessFile $full 'Leaf') { return 'file' }
    if (Test-HarnessFile $full 'Container') { return 'folder' }
    'missing'
}

function Remove-Link([string]$Path) {
    $null = Assert-HarnessNoFault 'Remove-Link' ([ordered]@{ Path = $Path })
    $HarnessMachine.Files.Remove((ConvertTo-HarnessWindowsPath $Path))
}

function Remove-InnerLinks([string]$Folder) {
    $null = Assert-HarnessNoFault 'Remove-InnerLinks' ([ordered]@{ Folder = $Folder })
    foreach ($name in Get-HarnessFilesBelow (ConvertTo-HarnessWindowsPath $Folder)) {
        if ($HarnessMachine.Files[$name].Contains('link')) { Remove-Link $name }
    }
}

# Moves the files below a path to their places below the destination.
function Move-ToQuarantine([string]$Path, [string]$Destination) {
    $null = Assert-HarnessNoFault 'Move-ToQuarantine' ([ordered]@{ Path = $Path; Destination = $Destination })
    $from = ConvertTo-HarnessWindowsPath $Path
    $to = ConvertTo-HarnessWindowsPath $Destination
    foreach ($name in Get-HarnessFilesBelow $from) {
        $file = $HarnessMachine.Files[$name]
        $HarnessMachine.Files.Remove($name)
        $HarnessMachine.Files[$to + $name.Substring($from.Length)] = $file
    }
}

function New-Folder([string]$Path) {
    $null = Assert-HarnessNoFault 'New-Folder' ([ordered]@{ Path = $Path })
}

# The rescue restore's wrappers: the wait for the program to end (cmdlets.json
# "Wait-ProcessEnd" by ProcessId, answering true or false), the network name a
# profile file saves (cmdlets.json "Get-WlanProfileName" by Path), deleting a
# file of the drives and starting a program (recorded only).
$HarnessReplacedFunctions += @('Wait-ProcessEnd', 'Get-WlanProfileName', 'Remove-File', 'Start-App')

function Wait-ProcessEnd([int]$ProcessId, [int]$TimeoutMs) {
    Invoke-HarnessCmdlet $null 'Wait-ProcessEnd' ([ordered]@{ ProcessId = [string]$ProcessId })
}

function Get-WlanProfileName([string]$Path) {
    Invoke-HarnessCmdlet $null 'Get-WlanProfileName' ([ordered]@{ Path = $Path })
}

function Remove-File([string]$Path) {
    $null = Assert-HarnessNoFault 'Remove-File' ([ordered]@{ Path = $Path })
    $HarnessMachine.Files.Remove((ConvertTo-HarnessWindowsPath $Path))
}

function Start-App([string]$Path) {
    $null = Assert-HarnessNoFault 'Start-App' ([ordered]@{ Path = $Path })
}

function Write-Note([string]$Path, [string]$Text) {
    $null = Assert-HarnessNoFault 'Write-Note' ([ordered]@{ Path = $Path; Text = $Text })
    $HarnessMachine.Files[(ConvertTo-HarnessWindowsPath $Path)] = [ordered]@{ size = [Text.Encoding]::UTF8.GetByteCount($Text) }
}

# The WLAN API's saved profiles: the XML of each, from cmdlets.json (an empty
# list where the WLAN service does not run).
function Get-WlanProfileXml {
    Invoke-HarnessCmdlet $null 'Get-WlanProfileXml' @{}
}

# One profile's XML with its key as Windows gives it, by the profile's name;
# nothing when no interface has it.
function Get-WlanProfileKeyXml([string]$ProfileName) {
    Invoke-HarnessCmdlet $null 'Get-WlanProfileKeyXml' ([ordered]@{ ProfileName = $ProfileName })
}

# Whether an exported Wi-Fi profile holds its password: cmdlets.json's
# "Get-ProfileKeyState" by Path ('key', 'open' or 'noKey').
function Get-ProfileKeyState([string]$Path) {
    Invoke-HarnessCmdlet $null 'Get-ProfileKeyState' ([ordered]@{ Path = $Path })
}

# Copies one file of the machine's drives, with its size.
function Copy-BookmarkFile([string]$Path, [string]$Destination) {
    $null = Assert-HarnessNoFault 'Copy-BookmarkFile' ([ordered]@{ Path = $Path; Destination = $Destination })
    $from = ConvertTo-HarnessWindowsPath $Path
    if (-not $HarnessMachine.Files.Contains($from)) { throw [System.IO.FileNotFoundException]::new("Could not find file '$Path'.") }
    $HarnessMachine.Files[(ConvertTo-HarnessWindowsPath $Destination)] = [ordered]@{ size = $HarnessMachine.Files[$from]['size'] }
}

# --- path commands with Windows separators -------------------------------

function Join-Path {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string[]]$Path, [Parameter(Mandatory, Position = 1)][string]$ChildPath,
        [Parameter(Position = 2, ValueFromRemainingArguments)][string[]]$AdditionalChildPath)
    foreach ($one in $Path) {
        $joined = $one
        foreach ($child in @($ChildPath) + @($AdditionalChildPath | Where-Object { $_ })) {
            $joined = $joined.TrimEnd('\', '/') + '\' + $child.TrimStart('\', '/')
        }
        $joined
    }
}

function Split-Path {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string]$Path, [switch]$Leaf, [switch]$Parent)
    $trimmed = $Path.TrimEnd('\')
    $cut = $trimmed.LastIndexOf('\')
    if ($Leaf) { return $trimmed.Substring($cut + 1) }
    if ($cut -lt 0) { return '' }
    $parent = $trimmed.Substring(0, $cut)
    if ($parent -match '^[A-Za-z]:$') { $parent += '\' }
    $parent
}

# --- item commands on the registry and the machine's files ---------------

function Test-Path {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Path, [string[]]$LiteralPath, [ValidateSet('Any', 'Container', 'Leaf')][string]$PathType = 'Any')
    if (Test-HarnessFault $PSCmdlet 'Test-Path' $PSBoundParameters) { return }
    foreach ($one in @($Path) + @($LiteralPath) | Where-Object { $null -ne $_ }) {
        $key = ConvertTo-HarnessRegistryKey $one
        if ($null -ne $key) {
            # Registry keys are containers.
            $PathType -ne 'Leaf' -and (Test-HarnessRegistryKey $key)
            continue
        }
        $file = Test-HarnessFile $one $PathType
        if ($null -ne $file) {
            $file
            continue
        }
        Write-HarnessNoAnswer $PSCmdlet "Test-Path $one"
    }
}

# The files and folders directly in a folder of the machine's drives, by name.
function Get-ChildItem {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Path, [string[]]$LiteralPath, [switch]$File, [switch]$Directory, [switch]$Force)
    if (Test-HarnessFault $PSCmdlet 'Get-ChildItem' $PSBoundParameters) { return }
    foreach ($one in @($Path) + @($LiteralPath) | Where-Object { $null -ne $_ }) {
        $key = ConvertTo-HarnessRegistryKey $one
        if ($null -ne $key) {
            # The subkeys of a registry key, by name.
            if (-not (Test-HarnessRegistryKey $key)) {
                $PSCmdlet.WriteError((New-HarnessError "Cannot find path '$one' because it does not exist." 'PathNotFound' 'ObjectNotFound' $one ([System.Management.Automation.ItemNotFoundException])))
                continue
            }
            $subkeys = [ordered]@{}
            foreach ($name in $HarnessMachine.Registry.Keys) {
                if (-not $name.StartsWith($key + '\', [StringComparison]::OrdinalIgnoreCase)) { continue }
                $subkeys[$name.Substring($key.Length + 1).Split('\')[0]] = $true
            }
            foreach ($child in $subkeys.Keys) {
                [pscustomobject]@{ PSChildName = $child; Name = "$key\$child"; PSPath = "Microsoft.PowerShell.Core\Registry::$key\$child" }
            }
            continue
        }
        $folder = ConvertTo-HarnessWindowsPath $one
        if ($null -eq $folder) {
            Write-HarnessNoAnswer $PSCmdlet "Get-ChildItem $one"
            continue
        }
        if (-not (Test-HarnessFile $folder 'Container')) {
            $PSCmdlet.WriteError((New-HarnessError "Cannot find path '$one' because it does not exist." 'PathNotFound' 'ObjectNotFound' $one ([System.Management.Automation.ItemNotFoundException])))
            continue
        }
        $prefix = $folder.TrimEnd('\') + '\'
        $children = [ordered]@{}
        foreach ($name in $HarnessMachine.Files.Keys) {
            if (-not $name.StartsWith($prefix, [StringComparison]::OrdinalIgnoreCase)) { continue }
            $rest = $name.Substring($prefix.Length)
            $cut = $rest.IndexOf('\')
            if ($cut -lt 0) { $children[$rest] = $false } else { $children[$rest.Substring(0, $cut)] = $true }
        }
        foreach ($child in $children.Keys | Sort-Object) {
            $isFolder = $children[$child]
            if (($File -and $isFolder) -or ($Directory -and -not $isFolder)) { continue }
            [pscustomobject]@{
                Name = $child
                FullName = $prefix + $child
                BaseName = $(if ($isFolder) { $child } else { [IO.Path]::GetFileNameWithoutExtension($child) })
                Extension = $(if ($isFolder) { '' } else { [IO.Path]::GetExtension($child) })
                PSIsContainer = $isFolder
            }
        }
    }
}

function Get-ItemProperty {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Path, [string[]]$LiteralPath, [Parameter(Position = 1)][string[]]$Name)
    if (Test-HarnessFault $PSCmdlet 'Get-ItemProperty' $PSBoundParameters) { return }
    foreach ($one in @($Path) + @($LiteralPath) | Where-Object { $null -ne $_ }) {
        $values = Get-HarnessRegistryItem $PSCmdlet $one
        if ($null -eq $values) { continue }
        $result = [ordered]@{}
        $wanted = if ($Name) { $Name } else { @($values.Keys) }
        $missing = $false
        foreach ($valueName in $wanted) {
            if (-not $values.Contains($valueName)) {
                $PSCmdlet.WriteError((New-HarnessError "Property $valueName does not exist at path $one." 'System.Management.Automation.PSArgumentException' 'InvalidArgument' $valueName ([System.Management.Automation.PSArgumentException])))
                $missing = $true
                continue
            }
            $result[$valueName] = ConvertFrom-HarnessRegistryValue $values[$valueName]
        }
        if (-not $missing -or $result.Count -gt 0) {
            $result['PSPath'] = 'Microsoft.PowerShell.Core\Registry::' + (ConvertTo-HarnessRegistryKey $one)
            [pscustomobject]$result
        }
    }
}

function New-Item {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Path, [string]$ItemType, [object]$Value, [switch]$Force)
    if (Test-HarnessFault $PSCmdlet 'New-Item' $PSBoundParameters) { return }
    foreach ($one in $Path) {
        $key = ConvertTo-HarnessRegistryKey $one
        if ($null -eq $key) {
            Write-HarnessNoAnswer $PSCmdlet "New-Item $one"
            continue
        }
        if (-not $HarnessMachine.Registry.Contains($key)) { $HarnessMachine.Registry[$key] = [ordered]@{} }
        [pscustomobject]@{ PSPath = 'Microsoft.PowerShell.Core\Registry::' + $key; Name = $key }
    }
}

# Deletes registry keys with every key below them.
function Remove-Item {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Path, [string[]]$LiteralPath, [switch]$Recurse, [switch]$Force)
    if (Test-HarnessFault $PSCmdlet 'Remove-Item' $PSBoundParameters) { return }
    foreach ($one in @($Path) + @($LiteralPath) | Where-Object { $null -ne $_ }) {
        $key = ConvertTo-HarnessRegistryKey $one
        if ($null -eq $key) {
            Write-HarnessNoAnswer $PSCmdlet "Remove-Item $one"
            continue
        }
        if (-not (Test-HarnessRegistryKey $key)) {
            $PSCmdlet.WriteError((New-HarnessError "Cannot find path '$one' because it does not exist." 'PathNotFound' 'ObjectNotFound' $one ([System.Management.Automation.ItemNotFoundException])))
            continue
        }
        Merge-HarnessRegistry $HarnessMachine.Registry @{ $key = $null }
    }
}

function New-ItemProperty {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Path, [string[]]$LiteralPath, [Parameter(Mandatory)][string]$Name,
        [string]$PropertyType = 'String', [object]$Value, [switch]$Force)
    if (Test-HarnessFault $PSCmdlet 'New-ItemProperty' $PSBoundParameters) { return }
    $types = @{ String = 'REG_SZ'; ExpandString = 'REG_EXPAND_SZ'; DWord = 'REG_DWORD'; QWord = 'REG_QWORD'; MultiString = 'REG_MULTI_SZ'; Binary = 'REG_BINARY' }
    foreach ($one in @($Path) + @($LiteralPath) | Where-Object { $null -ne $_ }) {
        $values = Get-HarnessRegistryItem $PSCmdlet $one
        if ($null -eq $values) { continue }
        if ($values.Contains($Name) -and -not $Force) {
            $PSCmdlet.WriteError((New-HarnessError "The property already exists." 'System.IO.IOException' 'ResourceExists' $Name ([System.IO.IOException])))
            continue
        }
        $values[$Name] = [ordered]@{ type = $types[$PropertyType]; data = $Value }
        [pscustomobject]@{ $Name = $Value }
    }
}

function Remove-ItemProperty {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Path, [string[]]$LiteralPath, [Parameter(Mandatory, Position = 1)][string[]]$Name, [switch]$Force)
    if (Test-HarnessFault $PSCmdlet 'Remove-ItemProperty' $PSBoundParameters) { return }
    foreach ($one in @($Path) + @($LiteralPath) | Where-Object { $null -ne $_ }) {
        $values = Get-HarnessRegistryItem $PSCmdlet $one
        if ($null -eq $values) { continue }
        foreach ($valueName in $Name) {
            if ($values.Contains($valueName)) {
                $values.Remove($valueName)
            } else {
                $PSCmdlet.WriteError((New-HarnessError "Property $valueName does not exist at path $one." 'System.Management.Automation.PSArgumentException' 'InvalidArgument' $valueName ([System.Management.Automation.PSArgumentException])))
            }
        }
    }
}

# --- CIM ---------------------------------------------------------------

function Get-HarnessCimClass($Cmdlet, [string]$Namespace, [string]$ClassName) {
    $key = ($Namespace.Trim('\') + '\' + $ClassName).ToLowerInvariant()
    if (-not $HarnessMachine.Cim.Contains($key)) {
        Write-HarnessNoAnswer $Cmdlet "Get-CimInstance -Namespace $Namespace -ClassName $ClassName"
        return $null
    }
    $stored = $HarnessMachine.Cim[$key]
    if ($stored -is [System.Collections.IDictionary] -and $stored.Contains('error')) {
        $Cmdlet.WriteError((New-HarnessError $stored['error'] 'HRESULT 0x80041003' 'PermissionDenied' $ClassName ([Microsoft.Management.Infrastructure.CimException])))
        return $null
    }
    $typeName = 'Microsoft.Management.Infrastructure.CimInstance#' + ($Namespace.Trim('\') -replace '\\', '/') + '/' + $ClassName
    foreach ($instance in @($stored)) {
        $object = ConvertTo-HarnessValue $instance
        $object.PSObject.TypeNames.Insert(0, $typeName)
        , $object
    }
}

function Get-CimInstance {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string]$ClassName, [string]$Namespace = 'root\cimv2', [string]$Filter, [string]$Query,
        [string[]]$Property, [uint32]$OperationTimeoutSec)
    Add-HarnessCall 'Get-CimInstance' (Get-HarnessArguments $PSBoundParameters)
    if ($Query) {
        Write-HarnessNoAnswer $PSCmdlet "Get-CimInstance -Query $Query (the harness answers -ClassName with -Filter)"
        return
    }
    $test = $null
    if ($Filter) {
        $test = ConvertFrom-HarnessWqlFilter $Filter
        if ($null -eq $test) {
            $PSCmdlet.WriteError((New-HarnessError 'Invalid query ' 'HRESULT 0x80041017' 'InvalidArgument' $Filter ([Microsoft.Management.Infrastructure.CimException])))
            return
        }
    }
    foreach ($instance in Get-HarnessCimClass $PSCmdlet $Namespace $ClassName) {
        if ($null -eq $test -or (& $test $instance)) { $instance }
    }
}

# Instances of the result class associated with the input: those that share a
# property with it, with equal values in every property they share.
function Get-CimAssociatedInstance {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][object]$InputObject, [string]$ResultClassName, [string]$Association, [string]$Namespace)
    Add-HarnessCall 'Get-CimAssociatedInstance' (Get-HarnessArguments $PSBoundParameters)
    $typeName = @($InputObject.PSObject.TypeNames | Where-Object { $_ -like 'Microsoft.Management.Infrastructure.CimInstance#*' })[0]
    if (-not $ResultClassName -or -not $typeName) {
        Write-HarnessNoAnswer $PSCmdlet "Get-CimAssociatedInstance without -ResultClassName or of an object that is no CIM instance"
        return
    }
    $path = $typeName.Substring($typeName.IndexOf('#') + 1) -split '/'
    $ns = if ($Namespace) { $Namespace } else { ($path[0..($path.Count - 2)]) -join '\' }
    $inputProperties = @($InputObject.PSObject.Properties.Name)
    foreach ($candidate in Get-HarnessCimClass $PSCmdlet $ns $ResultClassName) {
        $shared = @($candidate.PSObject.Properties.Name | Where-Object { $inputProperties -contains $_ })
        if ($shared.Count -gt 0 -and -not ($shared | Where-Object { [string]$candidate.$_ -ne [string]$InputObject.$_ })) {
            $candidate
        }
    }
}

function Get-Disk {
    [CmdletBinding()]
    param([Parameter(Position = 0)][uint32[]]$Number)
    Add-HarnessCall 'Get-Disk' (Get-HarnessArguments $PSBoundParameters)
    Get-HarnessCimClass $PSCmdlet 'root\Microsoft\Windows\Storage' 'MSFT_Disk' |
        Where-Object { -not $Number -or $Number -contains $_.Number }
}

function Get-Partition {
    [CmdletBinding()]
    param([uint32]$DiskNumber, [char]$DriveLetter, [uint32]$PartitionNumber)
    Add-HarnessCall 'Get-Partition' (Get-HarnessArguments $PSBoundParameters)
    Get-HarnessCimClass $PSCmdlet 'root\Microsoft\Windows\Storage' 'MSFT_Partition' | Where-Object {
        (-not $PSBoundParameters.ContainsKey('DiskNumber') -or $_.DiskNumber -eq $DiskNumber) -and
        (-not $PSBoundParameters.ContainsKey('DriveLetter') -or [string]$_.DriveLetter -eq [string]$DriveLetter) -and
        (-not $PSBoundParameters.ContainsKey('PartitionNumber') -or $_.PartitionNumber -eq $PartitionNumber)
    }
}

# The volume of a partition: the one whose Path is among the partition's
# AccessPaths, else the one with the partition's drive letter.
function Get-Volume {
    [CmdletBinding()]
    param([Parameter(ValueFromPipeline)][object]$Partition, [char[]]$DriveLetter)
    process {
        Add-HarnessCall 'Get-Volume' (Get-HarnessArguments $PSBoundParameters)
        $paths = if ($Partition) { @($Partition.AccessPaths | Where-Object { $_ }) } else { @() }
        $partitionLetter = if ($Partition) { ([string]$Partition.DriveLetter).Trim([char]0) } else { '' }
        Get-HarnessCimClass $PSCmdlet 'root\Microsoft\Windows\Storage' 'MSFT_Volume' | Where-Object {
            $letter = ([string]$_.DriveLetter).Trim([char]0)
            if ($DriveLetter) { $letter -and ($DriveLetter -contains [char]$letter) }
            elseif ($_.Path -and $paths -contains $_.Path) { $true }
            else { $partitionLetter -and $letter -eq $partitionLetter }
        }
    }
}

# A WQL condition ("Name = 'x' AND Size > 3", LIKE, IS [NOT] NULL, NOT,
# parentheses) as a script block testing one instance; none when it cannot be
# read. Texts compare without regard to case, as WMI does.
function ConvertFrom-HarnessWqlFilter([string]$Filter) {
    $tokens = [regex]::Matches($Filter, "\s*('(?:[^']|'')*'|<>|!=|<=|>=|=|<|>|\(|\)|-?\d+(?:\.\d+)?|[A-Za-z_][A-Za-z0-9_]*|\S)")
    if (($tokens | ForEach-Object { $_.Length } | Measure-Object -Sum).Sum -ne $Filter.Length) { return $null }
    $operators = @{ '=' = '-eq'; '<>' = '-ne'; '!=' = '-ne'; '<' = '-lt'; '>' = '-gt'; '<=' = '-le'; '>=' = '-ge' }
    $out = [System.Text.StringBuilder]::new()
    $words = @($tokens | ForEach-Object { $_.Groups[1].Value })
    $expectOperand = $true
    for ($i = 0; $i -lt $words.Count; $i++) {
        $word = $words[$i]
        $upper = $word.ToUpperInvariant()
        if ($word -eq '(' -or $word -eq ')') { [void]$out.Append(" $word "); continue }
        if ($upper -in 'AND', 'OR') { [void]$out.Append(" -$($upper.ToLowerInvariant()) "); $expectOperand = $true; continue }
        if ($upper -eq 'NOT') { [void]$out.Append(' -not '); continue }
        if ($upper -eq 'IS') {
            $negated = $i + 1 -lt $words.Count -and $words[$i + 1].ToUpperInvariant() -eq 'NOT'
            if ($negated) { $i++ }
            if ($i + 1 -ge $words.Count -or $words[$i + 1].ToUpperInvariant() -ne 'NULL') { return $null }
            $i++
            [void]$out.Append($(if ($negated) { ' -ne $null' } else { ' -eq $null' }))
            continue
        }
        if ($upper -eq 'LIKE') {
            [void]$out.Append(' -like ')
            if ($i + 1 -ge $words.Count -or -not $words[$i + 1].StartsWith("'")) { return $null }
            $i++
            $pattern = $words[$i].Substring(1, $words[$i].Length - 2).Replace("''", "'")
            $pattern = [System.Management.Automation.WildcardPattern]::Escape($pattern).Replace('%', '*').Replace('_', '?')
            [void]$out.Append("'" + $pattern.Replace("'", "''") + "'")
            continue
        }
        if ($operators.ContainsKey($word)) { [void]$out.Append(" $($operators[$word]) "); continue }
        if ($word.StartsWith("'")) { [void]$out.Append($word); continue }
        if ($word -match '^-?\d') { [void]$out.Append($word); continue }
        if ($word -match '^[A-Za-z_]') {
            [void]$out.Append("`$instance.'$word'")
            continue
        }
        return $null
    }
    try {
        [scriptblock]::Create("param(`$instance) `$null -ne `$instance -and [bool]($out)")
    } catch {
        $null
    }
}

# --- events --------------------------------------------------------------

function Get-WinEvent {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$LogName, [hashtable[]]$FilterHashtable, [int64]$MaxEvents = -1)
    Add-HarnessCall 'Get-WinEvent' (Get-HarnessArguments $PSBoundParameters)
    $log = if ($FilterHashtable) { $FilterHashtable[0]['LogName'] } else { $LogName[0] }
    $ids = if ($FilterHashtable -and $FilterHashtable[0].ContainsKey('Id')) { @($FilterHashtable[0]['Id']) } else { @() }
    if (-not $HarnessMachine.Events.Contains($log)) {
        Write-HarnessNoAnswer $PSCmdlet "Get-WinEvent -LogName $log"
        return
    }
    $stored = $HarnessMachine.Events[$log]
    if ($stored -is [System.Collections.IDictionary] -and $stored.Contains('error')) {
        $PSCmdlet.WriteError((New-HarnessError $stored['error'] 'LogInfoUnavailable' 'PermissionDenied' $log ([UnauthorizedAccessException])))
        return
    }
    $found = @($stored | Where-Object { $ids.Count -eq 0 -or $ids -contains $_['Id'] })
    if ($MaxEvents -gt 0) { $found = @($found | Select-Object -First $MaxEvents) }
    if ($found.Count -eq 0) {
        $PSCmdlet.WriteError((New-HarnessError 'No events were found that match the specified selection criteria.' 'NoMatchingEventsFound' 'ObjectNotFound' $null))
        return
    }
    foreach ($event in $found) {
        $xml = [string]$event['xml']
        $object = [pscustomobject]@{ Id = $event['Id']; LogName = $log }
        $object | Add-Member -MemberType ScriptMethod -Name ToXml -Value ([scriptblock]::Create("'" + $xml.Replace("'", "''") + "'"))
        # What a record also carries: provider, level and time (machine-local;
        # the machine runs on UTC) from its XML, and the text Windows renders,
        # which the profile gives as "message".
        $system = ([xml]$xml).Event.System
        $created = $null
        if ($system.TimeCreated -and $system.TimeCreated.SystemTime) {
            $utc = [DateTime]::Parse($system.TimeCreated.SystemTime, [Globalization.CultureInfo]::InvariantCulture,
                [Globalization.DateTimeStyles]::AdjustToUniversal -bor [Globalization.DateTimeStyles]::AssumeUniversal)
            $created = [DateTime]::SpecifyKind($utc, 'Local')
        }
        $object | Add-Member -MemberType NoteProperty -Name ProviderName -Value ([string]$system.Provider.Name)
        $object | Add-Member -MemberType NoteProperty -Name Level -Value ([int]$system.Level)
        $object | Add-Member -MemberType NoteProperty -Name TimeCreated -Value $created
        $object | Add-Member -MemberType NoteProperty -Name Message -Value $(if ($event.Contains('message')) { [string]$event['message'] } else { $null })
        $object
    }
}

# --- cmdlets answered from cmdlets.json ---------------------------------

# The first entry of cmdlets.json for the command whose "when" matches the
# arguments (each named parameter equal, "*" for any value).
function Find-HarnessCmdletEntry([string]$Name, $Arguments) {
    foreach ($entry in @($HarnessMachine.Cmdlets[$Name])) {
        if ($null -eq $entry) { continue }
        $when = if ($entry.Contains('when')) { $entry['when'] } else { @{} }
        $matched = $true
        foreach ($parameter in $when.Keys) {
            if (-not $Arguments.Contains($parameter) -or -not (Test-HarnessMatch $when[$parameter] $Arguments[$parameter])) { $matched = $false }
        }
        if ($matched) { return $entry }
    }
    $null
}

# The entry itself, or for an entry with a "sequence" the one whose turn it
# is: the N-th call gets the N-th, the last one repeating.
function Resolve-HarnessSequence($Entry) {
    if (-not $Entry.Contains('sequence')) { return $Entry }
    $steps = @($Entry['sequence'])
    $calls = 0
    if ($HarnessSequenceCalls.ContainsKey($Entry)) { $calls = $HarnessSequenceCalls[$Entry] }
    $HarnessSequenceCalls[$Entry] = $calls + 1
    $steps[[math]::Min($calls, $steps.Count - 1)]
}

# A command answered from cmdlets.json: with the entry's "output", or by
# failing with its "error".
function Invoke-HarnessCmdlet($Cmdlet, [string]$Name, $Bound) {
    $arguments = Get-HarnessArguments $Bound
    Add-HarnessCall $Name $arguments
    $entry = Find-HarnessCmdletEntry $Name $arguments
    if ($null -eq $entry) {
        $request = $Name
        foreach ($parameter in $arguments.Keys) { $request += " -$parameter $($arguments[$parameter])" }
        Write-HarnessNoAnswer $Cmdlet $request
        return
    }
    $entry = Resolve-HarnessSequence $entry
    if ($entry.Contains('error')) {
        Write-HarnessError $Cmdlet (New-HarnessError $entry['error'] "$Name.Failed" 'NotSpecified' $null)
        return
    }
    if (-not $entry.Contains('output')) { return }
    # A list comes down the pipeline one item after another, as a command's output does.
    $value = ConvertTo-HarnessValue $entry['output']
    if ($entry['output'] -is [System.Collections.IList]) {
        foreach ($item in $value) { , $item }
    } else {
        , $value
    }
}

# Records a call of a stub that works on the machine's data; true when
# cmdlets.json makes this call fail (access denied, a locked key), which it
# then does.
function Test-HarnessFault($Cmdlet, [string]$Name, $Bound) {
    $arguments = Get-HarnessArguments $Bound
    Add-HarnessCall $Name $arguments
    $entry = Find-HarnessCmdletEntry $Name $arguments
    if ($null -eq $entry -or -not $entry.Contains('error')) { return $false }
    $Cmdlet.WriteError((New-HarnessError $entry['error'] "$Name.Failed" 'PermissionDenied' $null ([UnauthorizedAccessException])))
    $true
}

function Confirm-SecureBootUEFI {
    [CmdletBinding()]
    param()
    Invoke-HarnessCmdlet $PSCmdlet 'Confirm-SecureBootUEFI' $PSBoundParameters
}

function Get-AuthenticodeSignature {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$FilePath, [string[]]$LiteralPath)
    Invoke-HarnessCmdlet $PSCmdlet 'Get-AuthenticodeSignature' $PSBoundParameters
}

function Checkpoint-Computer {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string]$Description, [string]$RestorePointType)
    Invoke-HarnessCmdlet $PSCmdlet 'Checkpoint-Computer' $PSBoundParameters
}

function Get-ComputerRestorePoint {
    [CmdletBinding()]
    param([Parameter(Position = 0)][int[]]$RestorePoint, [switch]$LastStatus)
    Invoke-HarnessCmdlet $PSCmdlet 'Get-ComputerRestorePoint' $PSBoundParameters
}

function Format-Volume {
    [CmdletBinding()]
    param([char[]]$DriveLetter, [string]$FileSystem, [string]$NewFileSystemLabel, [switch]$Full, [switch]$Force,
        [uint32]$AllocationUnitSize, [Parameter(ValueFromPipeline)][object]$Partition)
    process { Invoke-HarnessCmdlet $PSCmdlet 'Format-Volume' $PSBoundParameters }
}

function Repair-Volume {
    [CmdletBinding()]
    param([Parameter(Position = 0)][char[]]$DriveLetter, [switch]$Scan, [switch]$SpotFix, [switch]$OfflineScanAndFix)
    Invoke-HarnessCmdlet $PSCmdlet 'Repair-Volume' $PSBoundParameters
}

function Clear-Disk {
    [CmdletBinding()]
    param([uint32[]]$Number, [switch]$RemoveData, [switch]$RemoveOEM)
    Invoke-HarnessCmdlet $PSCmdlet 'Clear-Disk' $PSBoundParameters
}

function Initialize-Disk {
    [CmdletBinding()]
    param([uint32[]]$Number, [string]$PartitionStyle)
    Invoke-HarnessCmdlet $PSCmdlet 'Initialize-Disk' $PSBoundParameters
}

function New-Partition {
    [CmdletBinding()]
    param([uint32]$DiskNumber, [switch]$UseMaximumSize, [switch]$AssignDriveLetter)
    Invoke-HarnessCmdlet $PSCmdlet 'New-Partition' $PSBoundParameters
}

# --- the network -------------------------------------------------------

function Get-AppxPackage {
    [CmdletBinding()]
    param([string]$Name, [switch]$AllUsers)
    Invoke-HarnessCmdlet $PSCmdlet 'Get-AppxPackage' $PSBoundParameters
}

function Remove-AppxPackage {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string]$Package, [switch]$AllUsers)
    Invoke-HarnessCmdlet $PSCmdlet 'Remove-AppxPackage' $PSBoundParameters
}

function Get-NetAdapter {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string[]]$Name, [switch]$Physical, [switch]$IncludeHidden)
    Invoke-HarnessCmdlet $PSCmdlet 'Get-NetAdapter' $PSBoundParameters
}

function Get-NetIPConfiguration {
    [CmdletBinding()]
    param([Parameter(Position = 0)][string]$InterfaceAlias, [switch]$All, [switch]$Detailed)
    Invoke-HarnessCmdlet $PSCmdlet 'Get-NetIPConfiguration' $PSBoundParameters
}

# A target that does not answer writes one error per echo request and no reply.
function Test-Connection {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string[]]$ComputerName, [int]$Count = 4, [int]$Delay = 1, [int]$BufferSize,
        [int]$TimeToLive, [switch]$Quiet)
    Invoke-HarnessCmdlet $PSCmdlet 'Test-Connection' $PSBoundParameters
}

function Resolve-DnsName {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string]$Name, [Parameter(Position = 1)][string]$Type, [switch]$DnsOnly,
        [switch]$NoHostsFile, [switch]$QuickTimeout, [string[]]$Server)
    Invoke-HarnessCmdlet $PSCmdlet 'Resolve-DnsName' $PSBoundParameters
}

function Invoke-WebRequest {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string]$Uri, [switch]$UseBasicParsing, [int]$MaximumRedirection = 5,
        [int]$TimeoutSec, [string]$Method, [string]$UserAgent)
    Invoke-HarnessCmdlet $PSCmdlet 'Invoke-WebRequest' $PSBoundParameters
}

# The machine's clock when asked for the time; formatting and arithmetic stay
# PowerShell's own.
function Get-Date {
    if ($args.Count -eq 0) {
        return Invoke-HarnessCmdlet $null 'Get-Date' @{}
    }
    Microsoft.PowerShell.Utility\Get-Date @args
}

# --- programs ------------------------------------------------------------

# The entry of tools/NAME.json whose "args" match (exactly, "*" for any one).
function Find-HarnessToolEntry([string]$Tool, [string[]]$Arguments) {
    foreach ($entry in @($HarnessMachine.Tools[$Tool])) {
        if ($null -ne $entry -and (Test-HarnessMatch @($entry['args']) $Arguments)) { return $entry }
    }
    $null
}

function Get-HarnessToolName([string]$Program) {
    $leaf = ($Program -split '[\\/]')[-1]
    $leaf -replace '\.exe$', ''
}

# What a program the machine runs leaves behind: registry changes, and the
# files its "files" operations write ({"write": PATH, "text": ...}, PATH with
# {{argN}} for its arguments), as the simulated host's replies write them.
function Invoke-HarnessSideEffects($Entry, [string[]]$Arguments = @()) {
    if ($Entry.Contains('registry')) { Merge-HarnessRegistry $HarnessMachine.Registry $Entry['registry'] }
    foreach ($operation in @($Entry['files'] | Where-Object { $null -ne $_ -and $_.Contains('write') })) {
        $path = [regex]::Replace([string]$operation['write'], '\{\{arg(\d+)\}\}', { param($m) $Arguments[[int]$m.Groups[1].Value] })
        $text = if ($operation.Contains('text')) { [string]$operation['text'] } else { '' }
        $HarnessMachine.Files[(ConvertTo-HarnessWindowsPath $path)] = [ordered]@{ size = [Text.Encoding]::UTF8.GetByteCount($text) }
    }
}

# A system tool run from a script: its standard output is the command's
# output, its standard error error records, its exit code $LASTEXITCODE.
function Invoke-HarnessTool {
    [CmdletBinding()]
    param([string]$Tool, [object[]]$Arguments)
    $strings = [string[]]@($Arguments | ForEach-Object { [string]$_ })
    Add-HarnessCall $Tool $strings
    $entry = Find-HarnessToolEntry $Tool $strings
    if ($null -eq $entry) {
        Write-HarnessNoAnswer $PSCmdlet "$Tool $($strings -join ' ')"
        $global:LASTEXITCODE = 1
        return
    }
    if ($entry.Contains('error')) {
        throw [System.Management.Automation.ApplicationFailedException]::new($entry['error'])
    }
    Invoke-HarnessSideEffects $entry $strings
    foreach ($line in ([string]$entry['stdout'] -split '\r?\n')) {
        if ($line -ne '') { $line }
    }
    foreach ($line in ([string]$entry['stderr'] -split '\r?\n')) {
        if ($line -ne '') { $PSCmdlet.WriteError((New-HarnessError $line 'NativeCommandError' 'NotSpecified' $Tool ([System.Management.Automation.RemoteException]))) }
    }
    $global:LASTEXITCODE = [int]$(if ($entry.Contains('exitCode')) { $entry['exitCode'] } else { 0 })
}

function Start-Process {
    [CmdletBinding()]
    param([Parameter(Mandatory, Position = 0)][string]$FilePath, [Parameter(Position = 1)][string[]]$ArgumentList,
        [switch]$PassThru, [switch]$Wait, [string]$WindowStyle, [string]$Verb, [switch]$NoNewWindow, [string]$WorkingDirectory)
    if (Test-HarnessFault $PSCmdlet 'Start-Process' $PSBoundParameters) { return }
    if (-not (Test-HarnessFile $FilePath 'Leaf')) {
        $PSCmdlet.WriteError((New-HarnessError 'This command cannot be run due to the error: The system cannot find the file specified.' 'InvalidOperationException' 'InvalidOperation' $FilePath ([InvalidOperationException])))
        return
    }
    $tool = Get-HarnessToolName $FilePath
    $entry = Find-HarnessToolEntry $tool @($ArgumentList)
    if ($null -eq $entry) {
        Write-HarnessNoAnswer $PSCmdlet "Start-Process $FilePath $($ArgumentList -join ' ')"
        return
    }
    if ($entry.Contains('error')) {
        $PSCmdlet.WriteError((New-HarnessError "This command cannot be run due to the error: $($entry['error'])" 'InvalidOperationException' 'InvalidOperation' $FilePath ([InvalidOperationException])))
        return
    }
    $process = [pscustomobject]@{ Id = 4000 + $HarnessCalls.Count; HasExited = $false; ExitCode = $null; Handle = [IntPtr]::new(1) }
    # A program whose delayMs is longer than the wait has not exited by then.
    $waitForExit = {
        param($Milliseconds)
        $delay = if ($entry.Contains('delayMs')) { [int64]$entry['delayMs'] } else { 0 }
        if ($null -ne $Milliseconds -and [int64]$Milliseconds -ge 0 -and $delay -gt [int64]$Milliseconds) { return $false }
        if (-not $this.HasExited) {
            Invoke-HarnessSideEffects $entry
            $this.HasExited = $true
            $this.ExitCode = [int]$(if ($entry.Contains('exitCode')) { $entry['exitCode'] } else { 0 })
        }
        $true
    }.GetNewClosure()
    $process | Add-Member -MemberType ScriptMethod -Name WaitForExit -Value $waitForExit
    if ($Wait) { [void]$process.WaitForExit($null) }
    if ($PassThru) { $process }
}

# Every known tool and every tool of the machine answers by its name, its
# name with ".exe" and its path in the system folder.
function Register-HarnessTools {
    $names = @($HarnessKnownTools) + @($HarnessMachine.Tools.Keys) | Sort-Object -Unique
    $system = if ($HarnessMachine.Environment.Contains('SystemRoot')) { $HarnessMachine.Environment['SystemRoot'] + '\System32' } else { $null }
    foreach ($name in $names) {
        if ($name -notmatch '^[A-Za-z0-9_.-]+$') { continue }
        $body = [scriptblock]::Create("Invoke-HarnessTool -Tool '$name' -Arguments `$args")
        $aliases = @($name, "$name.exe")
        if ($system) { $aliases += "$system\$name.exe" }
        foreach ($alias in $aliases) { Set-Item -LiteralPath "function:global:$alias" -Value $body }
    }
}
