# Lists what a backup before formatting can save from this machine and prints
# one JSON object: machineName, userName, osCaption, windowsKey (null when
# none), windowsKeySource ("bios" | "registry" | ""), officeVersion,
# officeProducts, wifiNames, driverCount, appsCount (null when they could not
# be counted) and browsers ({browser, profile, sourcePath} per profile whose
# bookmarks exist). A part that cannot be read gives its empty value; the
# probe itself fails only when PowerShell does.
$ErrorActionPreference = 'Stop'

function Get-Text($Values, [string]$Name) {
    if ($null -eq $Values) { return '' }
    $property = $Values.PSObject.Properties[$Name]
    if ($null -eq $property -or $null -eq $property.Value) { return '' }
    ([string]$property.Value).Trim()
}

# The XML of every saved Wi-Fi profile, as the WLAN API gives it (without the
# password in clear); nothing without a WLAN service or wireless interface.
function Get-WlanProfileXml {
    if (-not ('BrenvikWlanNames' -as [type])) {
        Add-Type -TypeDefinition @'
using System;
using System.Collections.Generic;
using System.ComponentModel;
using System.Runtime.InteropServices;

public static class BrenvikWlanNames {
    [DllImport("wlanapi.dll")] static extern int WlanOpenHandle(uint version, IntPtr reserved, out uint negotiated, out IntPtr handle);
    [DllImport("wlanapi.dll")] static extern int WlanCloseHandle(IntPtr handle, IntPtr reserved);
    [DllImport("wlanapi.dll")] static extern int WlanEnumInterfaces(IntPtr handle, IntPtr reserved, out IntPtr list);
    [DllImport("wlanapi.dll")] static extern int WlanGetProfileList(IntPtr handle, ref Guid iface, IntPtr reserved, out IntPtr list);
    [DllImport("wlanapi.dll", CharSet = CharSet.Unicode)]
    static extern int WlanGetProfile(IntPtr handle, ref Guid iface, string name, IntPtr reserved, out IntPtr xml, ref uint flags, out uint access);
    [DllImport("wlanapi.dll")] static extern void WlanFreeMemory(IntPtr memory);

    static void Check(int code) { if (code != 0) throw new Win32Exception(code); }

    public static List<string> AllProfiles() {
        var profiles = new List<string>();
        uint negotiated; IntPtr handle;
        int opened = WlanOpenHandle(2, IntPtr.Zero, out negotiated, out handle);
        if (opened == 1062) return profiles;
        Check(opened);
        try {
            IntPtr ifaces; Check(WlanEnumInterfaces(handle, IntPtr.Zero, out ifaces));
            try {
                int ifaceCount = Marshal.ReadInt32(ifaces);
                for (int i = 0; i < ifaceCount; i++) {
                    Guid iface = (Guid)Marshal.PtrToStructure(new IntPtr(ifaces.ToInt64() + 8 + i * 532), typeof(Guid));
                    IntPtr names; Check(WlanGetProfileList(handle, ref iface, IntPtr.Zero, out names));
                    try {
                        int nameCount = Marshal.ReadInt32(names);
                        for (int n = 0; n < nameCount; n++) {
                            string name = Marshal.PtrToStringUni(new IntPtr(names.ToInt64() + 8 + n * 516));
                            IntPtr xml; uint flags = 0; uint access;
                            if (WlanGetProfile(handle, ref iface, name, IntPtr.Zero, out xml, ref flags, out access) != 0) continue;
                            try { profiles.Add(Marshal.PtrToStringUni(xml)); } finally { WlanFreeMemory(xml); }
                        }
                    } finally { WlanFreeMemory(names); }
                }
            } finally { WlanFreeMemory(ifaces); }
        } finally { WlanCloseHandle(handle, IntPtr.Zero); }
        return profiles;
    }
}
'@
    }
    [BrenvikWlanNames]::AllProfiles()
}

# The product key stored in DigitalProductId (Windows 8 and later layout:
# 15 key bytes from offset 52 in base 24, with the "N" marker).
function ConvertFrom-DigitalProductId([byte[]]$Id) {
    if ($null -eq $Id -or $Id.Length -lt 67) { return $null }
    $bytes = [byte[]]$Id.Clone()
    $isWin8 = [int][math]::Floor($bytes[66] / 6) -band 1
    $bytes[66] = ($bytes[66] -band 0xF7) -bor (($isWin8 -band 2) * 4)
    $digits = 'BCDFGHJKMPQRTVWXY2346789'
    $key = ''
    $last = 0
    for ($i = 24; $i -ge 0; $i--) {
        $current = 0
        for ($j = 14; $j -ge 0; $j--) {
            $current = $current * 256 + $bytes[$j + 52]
            $bytes[$j + 52] = [byte][math]::Floor($current / 24)
            $current = $current % 24
        }
        $key = [string]$digits[$current] + $key
        $last = $current
    }
    if ($isWin8 -eq 1) { $key = $key.Substring(1).Insert($last, 'N') }
    $groups = for ($g = 0; $g -lt 25; $g += 5) { $key.Substring($g, 5) }
    $groups -join '-'
}

$machineName = ''
try { $machineName = Get-Text (Get-CimInstance -ClassName Win32_ComputerSystem -Property Name) 'Name' } catch { }
$osCaption = ''
try { $osCaption = Get-Text (Get-CimInstance -ClassName Win32_OperatingSystem -Property Caption) 'Caption' } catch { }

# The key the manufacturer wrote into the firmware, else the installed one.
$windowsKey = $null
$windowsKeySource = ''
try {
    $firmwareKey = Get-Text (Get-CimInstance -ClassName SoftwareLicensingService -Property OA3xOriginalProductKey) 'OA3xOriginalProductKey'
    if ($firmwareKey -ne '') { $windowsKey = $firmwareKey; $windowsKeySource = 'bios' }
} catch { }
if ($null -eq $windowsKey) {
    try {
        $currentVersion = Get-ItemProperty -LiteralPath 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion'
        $property = $currentVersion.PSObject.Properties['DigitalProductId']
        if ($null -ne $property) {
            $decoded = ConvertFrom-DigitalProductId ([byte[]]@($property.Value))
            if ($decoded) { $windowsKey = $decoded; $windowsKeySource = 'registry' }
        }
    } catch { }
}

$uninstallKeys = @(
    'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall',
    'HKLM:\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall',
    'HKCU:\Software\Microsoft\Windows\CurrentVersion\Uninstall'
)
$appsCount = $null
$officeProducts = [System.Collections.Generic.List[string]]::new()
$officeVersion = ''
try {
    $count = 0
    foreach ($root in $uninstallKeys) {
        if (-not (Test-Path -LiteralPath $root)) { continue }
        foreach ($entry in @(Get-ChildItem -LiteralPath $root | Sort-Object PSChildName)) {
            $values = Get-ItemProperty -LiteralPath ($root + '\' + $entry.PSChildName)
            $name = Get-Text $values 'DisplayName'
            if ($name -eq '' -or (Get-Text $values 'SystemComponent') -eq '1' -or (Get-Text $values 'ParentKeyName') -ne '') { continue }
            if (@('Update', 'Hotfix', 'Security Update') -contains (Get-Text $values 'ReleaseType')) { continue }
            $count++
            # Office installed by Windows Installer lists itself by name.
            if ($name -match '^Microsoft (Office|365)\b' -and -not $officeProducts.Contains($name)) {
                $officeProducts.Add($name)
                if ($officeVersion -eq '') { $officeVersion = Get-Text $values 'DisplayVersion' }
            }
        }
    }
    $appsCount = $count
} catch { }
# Click-to-Run Office names its products in its configuration instead.
try {
    $clickToRun = 'HKLM:\SOFTWARE\Microsoft\Office\ClickToRun\Configuration'
    if (Test-Path -LiteralPath $clickToRun) {
        $configuration = Get-ItemProperty -LiteralPath $clickToRun
        foreach ($id in ((Get-Text $configuration 'ProductReleaseIds') -split ',')) {
            # "O365ProPlusRetail" reads as "O365 Pro Plus": the licence channel
            # is dropped and the words are spaced so the name can wrap.
            $name = $id.Trim() -creplace '(Retail|Volume)$', ''
            $name = $name -creplace '([a-z0-9])([A-Z])', '$1 $2' -creplace '([a-z])([0-9])', '$1 $2'
            if ($name -ne '' -and -not $officeProducts.Contains($name)) { $officeProducts.Add($name) }
        }
        $reported = Get-Text $configuration 'VersionToReport'
        if ($reported -ne '') { $officeVersion = $reported }
    }
} catch { }

$wifiNames = [System.Collections.Generic.List[string]]::new()
try {
    foreach ($text in @(Get-WlanProfileXml)) {
        $name = [string]([xml][string]$text).WLANProfile.name
        if ($name -ne '' -and -not $wifiNames.Contains($name)) { $wifiNames.Add($name) }
    }
} catch { }

# Drivers that did not come with Windows are published as oem<N>.inf.
$driverCount = $null
try {
    $infNames = @(Get-CimInstance -ClassName Win32_PnPSignedDriver -Property InfName |
        ForEach-Object { (Get-Text $_ 'InfName').ToLowerInvariant() } |
        Where-Object { $_ -like 'oem*.inf' } | Sort-Object -Unique)
    $driverCount = $infNames.Count
} catch { }

$browsers = [System.Collections.Generic.List[object]]::new()
$chromiumFamilies = @(
    @{ Browser = 'Chrome'; Folder = 'Google\Chrome\User Data' },
    @{ Browser = 'Edge'; Folder = 'Microsoft\Edge\User Data' },
    @{ Browser = 'Brave'; Folder = 'BraveSoftware\Brave-Browser\User Data' }
)
if ($env:LOCALAPPDATA) {
    foreach ($family in $chromiumFamilies) {
        try {
            $userData = Join-Path $env:LOCALAPPDATA $family.Folder
            if (-not (Test-Path -LiteralPath $userData)) { continue }
            foreach ($folder in @(Get-ChildItem -LiteralPath $userData -Directory | Sort-Object Name)) {
                $bookmarks = Join-Path (Join-Path $userData $folder.Name) 'Bookmarks'
                if (Test-Path -LiteralPath $bookmarks) {
                    $browsers.Add([ordered]@{ browser = $family.Browser; profile = $folder.Name; sourcePath = $bookmarks })
                }
            }
        } catch { }
    }
}
if ($env:APPDATA) {
    try {
        $firefoxProfiles = Join-Path $env:APPDATA 'Mozilla\Firefox\Profiles'
        if (Test-Path -LiteralPath $firefoxProfiles) {
            foreach ($folder in @(Get-ChildItem -LiteralPath $firefoxProfiles -Directory | Sort-Object Name)) {
                $places = Join-Path (Join-Path $firefoxProfiles $folder.Name) 'places.sqlite'
                if (Test-Path -LiteralPath $places) {
                    $browsers.Add([ordered]@{ browser = 'Firefox'; profile = $folder.Name; sourcePath = $places })
                }
            }
        }
    } catch { }
}

[ordered]@{
    machineName = $machineName
    userName = [string]$env:USERNAME
    osCaption = $osCaption
    windowsKey = $windowsKey
    windowsKeySource = $windowsKeySource
    officeVersion = $officeVersion
    officeProducts = @($officeProducts)
    wifiNames = @($wifiNames)
    driverCount = $driverCount
    appsCount = $appsCount
    browsers = @($browsers)
} | ConvertTo-Json -Depth 4 -Compress
