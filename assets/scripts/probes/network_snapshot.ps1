# Reads the machine's network adapters, the IP configuration of its connected
# interfaces and the current Wi-Fi link, and prints one JSON object. A part
# Windows does not answer stays empty and never fails the whole reply.
$ErrorActionPreference = 'Stop'

function Read-Section([scriptblock]$Reader) {
    try { & $Reader } catch { }
}

function Join-Values($Values) {
    (@($Values | Where-Object { $null -ne $_ -and [string]$_ -ne '' } | ForEach-Object { [string]$_ })) -join ','
}

$adapters = @(Read-Section { Get-NetAdapter } | ForEach-Object {
    [ordered]@{
        Name = [string]$_.Name
        InterfaceDescription = [string]$_.InterfaceDescription
        Status = [string]$_.Status
        MacAddress = [string]$_.MacAddress
        LinkSpeed = [string]$_.LinkSpeed
        MediaType = [string]$_.MediaType
        Virtual = [bool]$_.Virtual
    }
})

# Only IPv4 resolvers: an interface without IPv6 resolvers still lists the
# three site-local placeholders Windows keeps for them.
$ipConfig = @(Read-Section { Get-NetIPConfiguration } | ForEach-Object {
    [ordered]@{
        InterfaceAlias = [string]$_.InterfaceAlias
        IPv4Address = Join-Values ($_.IPv4Address | ForEach-Object { $_.IPAddress })
        Gateway = Join-Values ($_.IPv4DefaultGateway | ForEach-Object { $_.NextHop })
        DnsServers = Join-Values ($_.DNSServer | Where-Object { $_.AddressFamily -eq 2 } | ForEach-Object { $_.ServerAddresses })
    }
})

# The first interface netsh describes, by its English labels; other display
# languages leave the fields empty and keep the text as it came.
$wlanLines = @(Read-Section { netsh wlan show interfaces } | ForEach-Object { [string]$_ })
$fields = @{}
foreach ($line in $wlanLines) {
    if ($line -match '^\s*([^:]+?)\s*:\s(.*)$' -and -not $fields.ContainsKey($Matches[1])) {
        $fields[$Matches[1]] = $Matches[2].Trim()
    }
}
function Get-Field([string]$Name) {
    if ($fields.ContainsKey($Name)) { return [string]$fields[$Name] }
    ''
}

$signal = 0
if ((Get-Field 'Signal') -match '^(\d+)\s*%?$') { $signal = [int]$Matches[1] }
$ssid = Get-Field 'SSID'
$parsed = $ssid -ne '' -or $signal -gt 0
$rawText = ''
if (-not $parsed) { $rawText = ($wlanLines -join "`n").Trim() }

$wirelessAdapter = @($adapters | Where-Object { $_.MediaType -match '802\.11' }).Count -gt 0
$hasWifiInterface = $wirelessAdapter -or $parsed

# Windows 11 withholds WLAN details from programs while location access is
# off, and says so with a link to the location settings in any language.
$locationDenied = ($wlanLines -join "`n") -match 'ms-settings:privacy-location'

$wifi = [ordered]@{}
if ($hasWifiInterface -and ($parsed -or $rawText -ne '')) {
    $wifi = [ordered]@{
        ssid = $ssid
        signalPercent = $signal
        radioType = Get-Field 'Radio type'
        channel = Get-Field 'Channel'
        receiveRateMbps = Get-Field 'Receive rate (Mbps)'
        transmitRateMbps = Get-Field 'Transmit rate (Mbps)'
        rawText = $rawText
    }
}

[ordered]@{
    adapters = $adapters
    ipConfig = $ipConfig
    wifi = $wifi
    hasWifiInterface = [bool]$hasWifiInterface
    wlanLocationDenied = [bool]$locationDenied
} | ConvertTo-Json -Depth 5 -Compress
