# Removes one installed program.
# Parameters: $Mode ("msi" | "exe" | "appx"), $Silent ("true" | "false"),
# $ProductCode, $UninstallCommand, $QuietUninstallCommand, $PackageFullName,
# $RegistryKeyPath, $TimeoutMs.
# Prints one JSON object with the keys
#   ok, launched, stillRunning, removed, exitCode (a number or null),
#   errorCode ("" | launch_failed | bad_product_code | bad_package_name |
#   unparsable_command | remove_failed | script_error), error (text).
# A silent removal is waited for up to $TimeoutMs and then judged by reading
# the uninstall entry (or the package list) again; an uninstaller still
# running then is left alone, since stopping it midway leaves the program
# half-removed. Without Silent the program's own uninstall window is opened
# and the technician finishes it there.
# A command line from the registry is split into the program and the rest of
# the line, which goes to that program unchanged: no shell ever reads it.
$ErrorActionPreference = 'Stop'

function Write-Reply([bool]$ok, [bool]$launched = $false, [bool]$stillRunning = $false, [bool]$removed = $false,
    $exitCode = $null, [string]$errorCode = '', [string]$message = '') {
    [ordered]@{
        ok = $ok
        launched = $launched
        stillRunning = $stillRunning
        removed = $removed
        exitCode = $exitCode
        errorCode = $errorCode
        error = $message
    } | ConvertTo-Json -Compress
}

# Wraps the .NET Windows API so that the script harness can stand in for it.
function Get-SystemFolder {
    [Environment]::SystemDirectory
}

# The program and the rest of a registered command line: a quoted program
# path, else everything up to ".exe", else the first word. $null when the
# line is empty or a quote is never closed.
function Split-CommandLine([string]$command) {
    $text = $command.Trim()
    if ($text -eq '') { return $null }
    if ($text.StartsWith('"')) {
        $end = $text.IndexOf('"', 1)
        if ($end -le 1) { return $null }
        return @($text.Substring(1, $end - 1), $text.Substring($end + 1).Trim())
    }
    $exe = $text.ToLowerInvariant().IndexOf('.exe')
    if ($exe -gt 0 -and ($exe + 4 -eq $text.Length -or $text[$exe + 4] -eq ' ')) {
        return @($text.Substring(0, $exe + 4), $text.Substring($exe + 4).Trim())
    }
    $space = $text.IndexOf(' ')
    if ($space -lt 0) { return @($text, '') }
    @($text.Substring(0, $space), $text.Substring($space + 1).Trim())
}

function Test-EntryGone {
    if ([string]::IsNullOrWhiteSpace($RegistryKeyPath)) { return $false }
    -not (Test-Path -LiteralPath $RegistryKeyPath)
}

# Starts the program; with $wait, waits up to the limit and answers from the
# uninstall entry read again.
function Invoke-Uninstaller([string]$program, [string[]]$arguments, [bool]$wait) {
    $options = @{ FilePath = $program; PassThru = $true }
    if ($arguments.Count -gt 0) { $options['ArgumentList'] = $arguments }
    if ($wait) { $options['WindowStyle'] = 'Hidden' }
    try {
        $process = Start-Process @options
    } catch {
        Write-Reply $false -errorCode 'launch_failed' -message $_.Exception.Message
        return
    }
    if (-not $wait) {
        Write-Reply $true -launched $true
        return
    }
    $null = $process.Handle
    if (-not $process.WaitForExit($timeout)) {
        Write-Reply $true -stillRunning $true
        return
    }
    Write-Reply $true -removed (Test-EntryGone) -exitCode ([int]$process.ExitCode)
}

try {
    $timeout = 600000
    $parsed = 0
    if ([int]::TryParse($TimeoutMs, [ref]$parsed) -and $parsed -gt 0) {
        $timeout = $parsed
    }
    $quiet = $Silent -eq 'true'

    switch ($Mode) {
        'msi' {
            if ($ProductCode -notmatch '^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}$') {
                Write-Reply $false -errorCode 'bad_product_code' -message "Invalid product code: $ProductCode"
                return
            }
            $arguments = @('/x', $ProductCode)
            if ($quiet) { $arguments += @('/qn', '/norestart') }
            Invoke-Uninstaller (Join-Path (Get-SystemFolder) 'msiexec.exe') $arguments $quiet
        }
        'exe' {
            $command = if ($quiet) { $QuietUninstallCommand } else { $UninstallCommand }
            $parts = Split-CommandLine $command
            if ($null -eq $parts) {
                Write-Reply $false -errorCode 'unparsable_command' -message 'The uninstall command could not be split into a program and its arguments.'
                return
            }
            $arguments = @()
            if ($parts[1] -ne '') { $arguments = @($parts[1]) }
            Invoke-Uninstaller $parts[0] $arguments $quiet
        }
        'appx' {
            if ($PackageFullName -notmatch '^[A-Za-z0-9][A-Za-z0-9.\-]*_[A-Za-z0-9.]+_[A-Za-z0-9]*_[A-Za-z0-9.\-~]*_[A-Za-z0-9]+$') {
                Write-Reply $false -errorCode 'bad_package_name' -message "Invalid package name: $PackageFullName"
                return
            }
            try {
                Remove-AppxPackage -Package $PackageFullName
            } catch {
                Write-Reply $false -errorCode 'remove_failed' -message $_.Exception.Message
                return
            }
            $name = $PackageFullName.Split('_')[0]
            $left = @(Get-AppxPackage -Name $name | Where-Object { $_.PackageFullName -eq $PackageFullName })
            Write-Reply $true -removed ($left.Count -eq 0) -exitCode 0
        }
        default {
            Write-Reply $false -errorCode 'bad_mode' -message "Unknown mode: $Mode"
        }
    }
} catch {
    Write-Reply $false -errorCode 'script_error' -message $_.Exception.Message
}
