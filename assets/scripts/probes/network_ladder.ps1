# Finds where the connection stops answering, in order: echo requests to the
# router ($Gateway; skipped when empty) and to a public address
# ($PublicTarget), one name resolution and one web request to an address that
# answers an empty 204 when nothing intercepts the traffic. Prints one JSON
# object; a step that fails is reported, never thrown.
$ErrorActionPreference = 'Stop'

$probeName = 'connectivitycheck.gstatic.com'
$probeUri = 'http://connectivitycheck.gstatic.com/generate_204'
$echoCount = 4

# Milliseconds on a monotonic clock, for timing one step.
function Get-ClockMilliseconds {
    [int64]([Diagnostics.Stopwatch]::GetTimestamp() * 1000 / [Diagnostics.Stopwatch]::Frequency)
}

# Echo statistics toward one address. Windows counts a reply under 1 ms as
# 0 ms; it counts as 1 here, since a mean of 0 reads as no time at all.
function Measure-Echo([string]$Target) {
    $replies = @()
    try {
        $replies = @(Test-Connection -ComputerName $Target -Count $echoCount -ErrorAction SilentlyContinue |
            Where-Object { $null -ne $_ -and [int]$_.StatusCode -eq 0 })
    } catch {
        $replies = @()
    }
    $average = 0
    if ($replies.Count -gt 0) {
        $times = @($replies | ForEach-Object { [math]::Max([double]$_.ResponseTime, 1) })
        $average = [math]::Round(($times | Measure-Object -Average).Average, 1)
    }
    [ordered]@{ sent = $echoCount; received = $replies.Count; avgMs = $average }
}

# PowerShell's names ignore case: these must not be called $gateway.
$gatewayEcho = $null
if ($Gateway) { $gatewayEcho = Measure-Echo $Gateway }
$publicEcho = Measure-Echo $PublicTarget

$dnsOk = $false
$dnsMs = 0
$resolvedIp = ''
$started = Get-ClockMilliseconds
try {
    $address = @(Resolve-DnsName -Name $probeName -Type A -DnsOnly -NoHostsFile -ErrorAction Stop |
        Where-Object { $_.IPAddress } | Select-Object -First 1)
    if ($address.Count -gt 0) {
        $dnsOk = $true
        $resolvedIp = [string]$address[0].IPAddress
        $dnsMs = (Get-ClockMilliseconds) - $started
    }
} catch {
    $dnsOk = $false
}

# Windows PowerShell hands back a redirect as the response when redirects are
# not followed, and throws for an error status with the response attached.
$statusCode = 0
$webMs = 0
$started = Get-ClockMilliseconds
try {
    $response = Invoke-WebRequest -Uri $probeUri -UseBasicParsing -MaximumRedirection 0 -TimeoutSec 10 -ErrorAction SilentlyContinue
    if ($response) { $statusCode = [int]$response.StatusCode }
} catch {
    if ($_.Exception.Response) { $statusCode = [int]$_.Exception.Response.StatusCode }
}
if ($statusCode -ne 0) { $webMs = (Get-ClockMilliseconds) - $started }

[ordered]@{
    gateway = $gatewayEcho
    public = $publicEcho
    dns = [ordered]@{ ok = $dnsOk; ms = $dnsMs; resolvedIp = $resolvedIp }
    http = [ordered]@{ ok = ($statusCode -eq 204); statusCode = $statusCode; ms = $webMs }
} | ConvertTo-Json -Depth 4 -Compress
