# Installs the graphics drivers of a rescue package after Brenvik has closed,
# then starts Brenvik again. Runs detached from the program, which reads the
# outcome from $ResultFile at its next start.
# Parameters: $ParentPid (the program's process id), $InfList and
# $CleanupList (JSON arrays of paths: the INF files to install, the plain
# copies to delete afterwards), $ResultFile, $PackageFolder, $AppExe.
# Writes to $ResultFile (and prints) one JSON object:
#   {"packageFolder": ..., "error": "", "results": [{"exitCode": n} | {"needAdmin": true}, ...], "total": n}
#   "error" is "app_still_running" when the program did not end within 120 s
#   (nothing installed), "script_error" when the script itself failed.
$ErrorActionPreference = 'Stop'

$waitLimitMs = 120000

# Wrap the .NET and process APIs so that the script harness can stand in for them.
function Test-Administrator {
    $identity = [Security.Principal.WindowsIdentity]::GetCurrent()
    (New-Object Security.Principal.WindowsPrincipal($identity)).IsInRole([Security.Principal.WindowsBuiltInRole]::Administrator)
}

function Write-Note([string]$Path, [string]$Text) {
    [IO.File]::WriteAllText($Path, $Text, (New-Object Text.UTF8Encoding($false)))
}

# Whether the process has ended (or never ran) within the time given.
function Wait-ProcessEnd([int]$ProcessId, [int]$TimeoutMs) {
    $process = Get-Process -Id $ProcessId -ErrorAction SilentlyContinue
    if ($null -eq $process) { return $true }
    $process.WaitForExit($TimeoutMs)
}

function Remove-File([string]$Path) {
    if ([IO.File]::Exists($Path)) { [IO.File]::Delete($Path) }
}

function Start-App([string]$Path) {
    $null = Start-Process -FilePath $Path
}

function ConvertFrom-PathList([string]$Json) {
    if ([string]::IsNullOrWhiteSpace($Json)) { return @() }
    @(ConvertFrom-Json $Json | ForEach-Object { [string]$_ } | Where-Object { $_ })
}

$result = [ordered]@{ packageFolder = [string]$PackageFolder; error = ''; results = @(); total = 0 }
$cleanup = @()
try {
    $infs = ConvertFrom-PathList $InfList
    $cleanup = ConvertFrom-PathList $CleanupList
    $parent = 0
    $null = [int]::TryParse([string]$ParentPid, [ref]$parent)
    # Installing restarts the graphics card: the program's window must be gone first.
    if ($parent -gt 0 -and -not (Wait-ProcessEnd $parent $waitLimitMs)) {
        $result.error = 'app_still_running'
    } else {
        $admin = Test-Administrator
        $outcomes = [System.Collections.Generic.List[object]]::new()
        foreach ($inf in $infs) {
            if (-not $admin) {
                $outcomes.Add([ordered]@{ needAdmin = $true })
                continue
            }
            $null = pnputil /add-driver $inf /install
            $outcomes.Add([ordered]@{ exitCode = [int]$LASTEXITCODE })
        }
        $result.results = $outcomes.ToArray()
        $result.total = $infs.Count
    }
} catch {
    $result.error = 'script_error'
    $result.results = @()
    $result.total = 0
}

# The plain copies hold a driver in clear; they go whatever happened.
foreach ($path in $cleanup) {
    try { Remove-File $path } catch { }
}
$text = $result | ConvertTo-Json -Compress -Depth 4
try { Write-Note $ResultFile $text } catch { }
$text
if ($AppExe) {
    try { Start-App $AppExe } catch { }
}
