// Empty: the manifest beside this file exists only so cargo can fetch the toolkit sources.
