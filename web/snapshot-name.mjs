// The name a saved picture gets, as the saver names its snapshots: "Pic", the
// local time as yyyymmddhhnnsszzz (17 digits), and the extension.
export function snapshotName(date, extension = '.png') {
  const pad = (value, width) => String(value).padStart(width, '0');
  return 'Pic' + pad(date.getFullYear(), 4) + pad(date.getMonth() + 1, 2) + pad(date.getDate(), 2) +
    pad(date.getHours(), 2) + pad(date.getMinutes(), 2) + pad(date.getSeconds(), 2) +
    pad(date.getMilliseconds(), 3) + extension;
}
