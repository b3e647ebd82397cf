export const nomApplication = 'QIV Dashboard';
export const versionApplication = '1.8.1';
