extends Node

# Quits on the first frame so that a run measures start-up alone.
func _process(_delta):
	get_tree().quit()
