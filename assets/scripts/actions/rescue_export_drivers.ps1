# Exports every third-party driver package with pnputil into the "drivers"
# folder of the rescue package $Destination (one folder per package) and
# prints one JSON object: ok, count (packages exported), error
# ("no_destination", "drivers_need_admin", "pnputil_no_output",
# "no_drivers_exported"), and, when pnputil stopped short (disk full, path too
# long), warning "drivers_partial" with expected (packages it set out to export).
$ErrorActionPreference = 'Stop'

function Test-Administrator {
    $identity = [Security.Principal.WindowsIdentity]::GetCurrent()
    ([Security.Principal.WindowsPrincipal]$identity).IsInRole([Security.Principal.WindowsBuiltInRole]::Administrator)
}

function New-Folder([string]$Path) {
    $null = [IO.Directory]::CreateDirectory($Path)
}

# Windows PowerShell turns a program's error output into error records, which
# 'Stop' would make fatal; a program's failure shows in what it prints.
function Invoke-Program([scriptblock]$Command) {
    $ErrorActionPreference = 'Continue'
    & $Command 2>&1 | ForEach-Object { [string]$_ }
}

function Write-Reply($Reply) {
    ConvertTo-Json -InputObject $Reply -Compress
}

if ([string]::IsNullOrWhiteSpace($Destination)) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'no_destination' })
    return
}
if (-not (Test-Administrator)) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'drivers_need_admin' })
    return
}

$target = Join-Path $Destination 'drivers'
New-Folder $target
$lines = @(Invoke-Program { pnputil /export-driver '*' $target } | Where-Object { $_.Trim() -ne '' })
$exitCode = $LASTEXITCODE
if ($lines.Count -eq 0) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'pnputil_no_output' })
    return
}
# Each package pnputil sets out to export is named by its published name,
# whatever the system's language; each exported one is a folder of its own.
$expected = @($lines | Select-String -Pattern '\boem\d+\.inf\b' -AllMatches | ForEach-Object { $_.Matches } |
    ForEach-Object { $_.Value.ToLowerInvariant() } | Sort-Object -Unique).Count
$count = @(Get-ChildItem -LiteralPath $target -Directory -ErrorAction SilentlyContinue).Count
if ($count -eq 0) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'no_drivers_exported' })
    return
}
$reply = [ordered]@{ ok = $true; count = $count }
if ($exitCode -ne 0 -and $count -lt $expected) {
    $reply['warning'] = 'drivers_partial'
    $reply['expected'] = $expected
}
Write-Reply $reply
